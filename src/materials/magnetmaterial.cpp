#include "materials/magnetmaterial.h"

#include "geometry/geometryutils.h"
#include "geometry/polarpoint.h"
#include "materials/materialpaint.h"

#include <QDataStream>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace {

// Arrows of one paint are laid out over the visible device pixels only, so a
// sane view never comes near this; it bounds the work for absurd transforms.
constexpr int kMaxArrows = 200000;
constexpr double kMaxFrameCoordinate = 1e9;

bool frameUsable(const QRectF &rect)
{
    return rect.isValid() && std::isfinite(rect.left()) && std::isfinite(rect.right())
        && std::isfinite(rect.top()) && std::isfinite(rect.bottom())
        && std::abs(rect.left()) < kMaxFrameCoordinate && std::abs(rect.right()) < kMaxFrameCoordinate
        && std::abs(rect.top()) < kMaxFrameCoordinate && std::abs(rect.bottom()) < kMaxFrameCoordinate;
}

QPointF onCircle(double radius, double degrees)
{
    const double a = qDegreesToRadians(degrees);
    return QPointF(radius * std::cos(a), radius * std::sin(a));
}

} // namespace

const PersistentClass MagnetMaterial::persistentClassRecord(QByteArrayLiteral("MagnetMaterial"), 1,
                                                            &MagnetMaterial::create);

const PersistentClass &MagnetMaterial::persistentClass() const
{
    return persistentClassRecord;
}

void MagnetMaterial::save(QDataStream &stream) const
{
    stream << magnet();
}

void MagnetMaterial::load(QDataStream &stream, quint16 version)
{
    Q_UNUSED(version)
    Magnet read;
    stream >> read;
    setMagnet(read);
}

QSharedPointer<AbstractMaterial> MagnetMaterial::clone() const
{
    return QSharedPointer<MagnetMaterial>::create(*this);
}

QBrush MagnetMaterial::brush() const
{
    const bool reversed = direction == Direction::Toward || direction == Direction::CCW;
    return QBrush(reversed ? color().lighter(120) : color(), Qt::SolidPattern);
}

QString MagnetMaterial::description() const
{
    return QStringLiteral("%1, %2").arg(materialTypeName(m_type), Magnet::description());
}

bool MagnetMaterial::equals(const AbstractMaterial &other) const
{
    if (other.type() != m_type)
        return false;
    const auto *magnetMaterial = dynamic_cast<const MagnetMaterial *>(&other);
    return magnetMaterial && magnet() == magnetMaterial->magnet();
}

bool MagnetMaterial::isMirrorAsymmetric() const
{
    // The mirror image is the same magnetisation only when the reflection maps
    // it onto itself: a radial one centred on the y axis pointing from or
    // toward its centre, a parallel one along the y axis.
    if (magnetization == Magnetization::Radial)
        return std::abs(center.x()) > 1e-5 || direction == Direction::CW || direction == Direction::CCW;
    if (magnetization == Magnetization::Parallel) {
        const double a = effectiveAngle();
        return !(std::abs(a - 90.0) <= 1e-5 || std::abs(a - 270.0) <= 1e-5);
    }
    return false;
}

void MagnetMaterial::paint(QPainter *painter, const QPainterPath &path, double scale, const QRectF &exposedRect,
                           bool noOutline) const
{
    AbstractMaterial::paint(painter, path, scale, exposedRect, noOutline);
    if (!painter)
        return;
    painter->save();
    QPen pen(Qt::darkGray, 0.5);
    pen.setCosmetic(true);
    painter->setPen(pen);
    if (magnetization == Magnetization::Radial)
        paintRadialArrows(painter, path, scale, exposedRect);
    else if (magnetization == Magnetization::Parallel)
        paintParallelArrows(painter, path, scale, exposedRect);
    painter->restore();
}

void MagnetMaterial::paintParallelArrows(QPainter *painter, const QPainterPath &path, double scale,
                                         const QRectF &exposedRect) const
{
    if (!painter || !(scale > 0) || !std::isfinite(scale))
        return;
    const QRectF bounds = path.boundingRect();
    const QPointF origin = bounds.center();
    const QRectF visible = bounds & exposedRect;
    if (visible.isEmpty())
        return;

    const bool reversed = direction == Direction::Toward || direction == Direction::CCW;
    QTransform frame;
    frame.translate(origin.x(), origin.y());
    frame.rotate(reversed ? angle() + 180.0 : angle());
    frame.scale(1.0 / scale, 1.0 / scale);
    const QRectF frameRect = frame.inverted().mapRect(visible);

    painter->setWorldTransform(frame, true);
    for (const QLineF &line : parallelArrowLines(frameRect))
        drawArrow(painter, line.p1(), line.p2(), 5.0);
}

QVector<QLineF> MagnetMaterial::parallelArrowLines(const QRectF &frameRect)
{
    QVector<QLineF> lines;
    if (!frameUsable(frameRect))
        return lines;
    const int x0 = (int(frameRect.left()) / 30) * 30;
    const int xEnd = (int(frameRect.right()) / 30 + 1) * 30;
    const int y0 = (int(frameRect.top()) / 15) * 15;
    const int yEnd = (int(frameRect.bottom()) / 15 + 1) * 15;
    const double count = 2.0 * (double(xEnd - x0) / 30.0 + 1.0) * (double(yEnd - y0) / 15.0 + 1.0);
    if (count > kMaxArrows)
        return lines;

    for (int x = x0; x < xEnd; x += 30) {
        for (int y = y0; y < yEnd; y += 15)
            lines.append(QLineF(x - 7.5, y, x + 7.5, y));
    }
    for (int y = y0 - 15; y < yEnd; y += 15) {
        for (int x = x0 - 30; x < xEnd; x += 30)
            lines.append(QLineF(x + 7.5, y + 7.5, x + 22.5, y + 7.5));
    }
    return lines;
}

void MagnetMaterial::paintRadialArrows(QPainter *painter, const QPainterPath &path, double scale,
                                       const QRectF &exposedRect) const
{
    if (!painter || !(scale > 0) || !std::isfinite(scale))
        return;
    const QRectF visible = path.boundingRect() & exposedRect;
    if (visible.isEmpty())
        return;

    QTransform frame;
    frame.translate(center.x(), center.y());
    frame.scale(1.0 / scale, 1.0 / scale);
    const QRectF frameRect = frame.inverted().mapRect(visible);

    painter->setWorldTransform(frame, true);
    for (const QLineF &line : radialArrowLines(frameRect, visible.contains(center)))
        drawArrow(painter, line.p1(), line.p2(), 5.0);
}

QVector<QLineF> MagnetMaterial::radialArrowLines(const QRectF &frameRect, bool centreVisible) const
{
    QVector<QLineF> lines;
    if (!frameUsable(frameRect))
        return lines;

    const QPointF corners[4] = {QPointF(frameRect.left(), frameRect.top()),
                                QPointF(frameRect.right(), frameRect.top()),
                                QPointF(frameRect.left(), frameRect.bottom()),
                                QPointF(frameRect.right(), frameRect.bottom())};
    double a[4];
    double rMax = 0;
    for (int i = 0; i < 4; ++i) {
        a[i] = PolarPoint(corners[i]).angle;
        rMax = std::max(rMax, std::hypot(corners[i].x(), corners[i].y()));
    }

    double rMin = 0;
    double aMin = 0;
    double aMax = 360;
    if (!centreVisible) {
        const QPointF origin(0, 0);
        const auto edge = [&corners, &origin](int a, int b) {
            return squaredDistanceToSegment(corners[a].x(), corners[a].y(), corners[b].x(), corners[b].y(), origin.x(),
                                            origin.y());
        };
        const double d2 = std::min({edge(0, 1), edge(1, 3), edge(3, 2), edge(2, 0)});
        rMin = std::sqrt(d2);

        // The visible rectangle does not surround the centre, so its corners
        // span less than half a turn once the turn through 0 degrees is undone.
        const double d = std::abs(a[0] - a[2]);
        if (std::abs(a[2] - 90.0) <= 1e-5 && std::abs(a[0] - 270.0) <= 1e-5) {
            a[0] -= 360.0;
            a[1] -= 360.0;
        } else if (d > 180.0 || qFuzzyCompare(d, 180.0)) {
            a[0] -= 360.0;
            a[1] -= 360.0;
        } else if (std::abs(a[3]) <= 1e-5 && std::abs(a[2] - 180.0) <= 1e-5) {
            a[3] += 360.0;
        }
        aMin = *std::min_element(a, a + 4);
        aMax = *std::max_element(a, a + 4);
    }

    const bool fullTurn = aMax - aMin >= 360.0 - 0.1;
    const bool outward = direction == Direction::From;
    if (direction == Direction::From || direction == Direction::Toward) {
        const int first = int(std::floor(rMin / 20.0));
        const int last = int(std::ceil(rMax / 20.0));
        for (double r = first * 20.0 + 5.0; r <= last * 20.0; r += 20.0) {
            const int n = int(std::floor(360.0 / (2340.0 / ((r + 15.0) * M_PI))));
            if (n < 1)
                continue;
            const double step = 360.0 / n;
            if ((aMax - aMin) / step + lines.size() > kMaxArrows)
                return QVector<QLineF>();
            for (double theta = aMin; theta <= aMax; theta += step) {
                // Over a whole turn the last step lands on the first arrow again.
                // (Over a narrow arc, zoomed in, every arrow lies within 0.1
                // degrees of its end and must stay.)
                if (fullTurn && std::abs(aMax - theta) <= 0.1)
                    continue;
                const QPointF inner = onCircle(r, theta);
                const QPointF outer = onCircle(r + 15.0, theta);
                lines.append(outward ? QLineF(inner, outer) : QLineF(outer, inner));
            }
        }
    } else if (direction == Direction::CW || direction == Direction::CCW) {
        const int first = int(std::floor(rMin / 12.0));
        const int last = int(std::ceil(rMax / 12.0));
        for (double r = first * 12.0 + 10.0; r <= last * 12.0; r += 12.0) {
            const int n = int(std::floor(360.0 / (4050.0 / ((r + 15.0) * M_PI))));
            if (n < 1)
                continue;
            const double step = 360.0 / n;
            const double span = 0.7 * step;
            // An arrow at phi covers the angles phi + 90 ... phi + 90 + span of
            // its ring: only those that reach into [aMin, aMax] are drawn.
            qint64 kFirst = 0;
            qint64 kLast = n - 1;
            if (!centreVisible) {
                kFirst = qint64(std::ceil((aMin - 90.0 - span) / step));
                kLast = qint64(std::floor((aMax - 90.0) / step));
                if (kLast - kFirst + 1 >= n) {
                    kFirst = 0;
                    kLast = n - 1;
                }
            }
            if (kLast - kFirst + 1 + lines.size() > kMaxArrows)
                return QVector<QLineF>();
            for (qint64 k = kFirst; k <= kLast; ++k) {
                const qint64 index = ((k % n) + n) % n;
                const double phi = index * step; // in [0, 360): never the first arrow twice
                const QPointF p1 = onCircle(r, phi + 90.0);
                const QPointF p2 = onCircle(r, phi + 90.0 + span);
                lines.append(direction == Direction::CW ? QLineF(p2, p1) : QLineF(p1, p2));
            }
        }
    }
    return lines;
}

QPersistence *MagnetMaterial::create()
{
    return new MagnetMaterial();
}
