/*
 * Builds arcs from graph segments, three points or variants, then measures, samples and streams
 * them. The span from spanAngle() is the common base: length() scales it, polylinePoints() cuts it
 * into equal steps, and toPolyline() and painterPath() repackage those points. Angles are kept as
 * given and may lie outside one turn. The stream record has no direction flag, so writing goes
 * through counterClockwise().
 */
#include "geometry/jsarc.h"

#include "base/streamchecks.h"
#include "geometry/arcsegment.h"
#include "geometry/geometryutils.h"
#include "geometry/polarpoint.h"

#include <QDataStream>
#include <QDebug>

#include <cmath>

namespace {
constexpr double kRadToDeg = 57.29577951308232;

} // namespace

JsArc::JsArc(const ArcSegment &segment)
    : m_radius(segment.radius), m_center(segment.center)
{
    // A clockwise arc from 90 to 0 covers the same points as a counter-clockwise one from 0 to 90,
    // so exchanging the angles lets m_ccw keep its default.
    if (segment.ccw) {
        m_angle1 = segment.angle0;
        m_angle2 = segment.angle1;
    } else {
        m_angle1 = segment.angle1;
        m_angle2 = segment.angle0;
    }
}

JsArc::JsArc(const QPointF &a, const QPointF &b, const QPointF &c)
{
    const QPointF ab = b - a, ac = c - a, bc = c - b;
    // The largest squared side makes the collinearity test below independent of the drawing's
    // size.
    const double scale = std::max({QPointF::dotProduct(ab, ab), QPointF::dotProduct(ac, ac),
                                   QPointF::dotProduct(bc, bc)});
    // Twice the signed area of the triangle, positive when a, b, c turn counter-clockwise: (1, 0),
    // (0, 1), (-1, 0) give k = 2 with scale = 4.
    const double k = (b.y() - c.y()) * (a.x() - c.x()) - (a.y() - c.y()) * (b.x() - c.x());
    if (!isFinitePoint(a) || !isFinitePoint(b) || !isFinitePoint(c) || !std::isfinite(k) || scale <= 0
        || std::abs(k) <= 1e-12 * scale) {
        qCritical().noquote() << "Error: no arc through the collinear or coincident points"
                              << pointToString(a) << pointToString(b) << pointToString(c);
        // The members keep their defaults, so the radius is 0 and isNull() holds.
        return;
    }
    // Counter-clockwise points stay; clockwise ones are taken from the other end.
    const QPointF first = k > 0 ? a : c;
    const QPointF last = k > 0 ? c : a;
    // Circumcentre, computed relative to the first point for precision.
    const QPointF u = b - first, v = last - first;
    // For the points (1, 0), (0, 1), (-1, 0): u = (-1, 1), v = (-2, 0), d = 4, uu = 2, vv = 4. The
    // offset is (-1, 0), which puts the centre at the origin with radius 1.
    const double d = 2 * (u.x() * v.y() - u.y() * v.x());
    const double uu = QPointF::dotProduct(u, u), vv = QPointF::dotProduct(v, v);
    const QPointF offset((v.y() * uu - u.y() * vv) / d, (u.x() * vv - v.x() * uu) / d);
    // The squares can overflow even when the points themselves are finite.
    if (!isFinitePoint(offset)) {
        qCritical().noquote() << "Error: no arc through the points" << pointToString(a) << pointToString(b)
                              << pointToString(c);
        return;
    }
    m_center = first + offset;
    m_radius = std::hypot(offset.x(), offset.y());
    m_angle1 = lineAngle(QLineF(m_center, first));
    m_angle2 = lineAngle(QLineF(m_center, last));
    m_ccw = true;
}

JsArc::JsArc(const QVariant &variant)
{
    const int id = qMetaTypeId<JsArc>();
    if (variant.userType() == id) {
        *this = variant.value<JsArc>();
        return;
    }
    // QVariant::convert() changes the variant it is called on, hence the copy. When it fails the
    // arc stays at its defaults.
    QVariant copy(variant);
    if (copy.isValid() && copy.convert(id))
        *this = copy.value<JsArc>();
}

QString JsArc::toString() const
{
    return QStringLiteral("A[A1:%1\u00b0 A2:%2\u00b0 R:%3 C:%4 P1:%5 P2:%6]")
        .arg(fuzzyNumberText(m_angle1), fuzzyNumberText(m_angle2), fuzzyNumberText(m_radius),
             pointToString(m_center), pointToString(p1()), pointToString(p2()));
}

bool JsArc::isNull() const
{
    if (!std::isfinite(m_angle1) || !std::isfinite(m_angle2) || !std::isfinite(m_radius)
        || !isFinitePoint(m_center))
        return true;
    // The raw angles are compared, so 0 to 360 is a full circle and not null, while 10 to 10 is
    // null.
    return std::abs(m_radius) <= kFuzzyZero || std::abs(m_angle2 - m_angle1) <= kFuzzyZero;
}

double JsArc::spanAngle() const
{
    const double a1 = m_angle1, a2 = m_angle2;
    if (!std::isfinite(a1) || !std::isfinite(a2))
        return 0.0;
    if (!m_ccw) {
        // The raw difference, limited to one turn either way.
        double s = a2 - a1;
        // Whole turns are dropped but a full one is kept: -450 becomes -90, and -720 becomes -360
        // rather than 0.
        if (std::abs(s) > 360.0) {
            const double r = std::fmod(s, 360.0);
            s = r == 0.0 ? (s > 0 ? 360.0 : -360.0) : r;
        }
        return s;
    }
    return counterClockwiseSpan(a1, a2);
}

double JsArc::length() const
{
    return std::abs(spanAngle()) * m_radius * M_PI / 180.0;
}

QPointF JsArc::p1() const
{
    return m_center + PolarPoint(m_radius, m_angle1).toPoint();
}

QPointF JsArc::p2() const
{
    return m_center + PolarPoint(m_radius, m_angle2).toPoint();
}

QList<QPointF> JsArc::toPolyline() const
{
    return polylinePoints().toList();
}

QVector<QPointF> JsArc::polylinePoints() const
{
    QVector<QPointF> points;
    if (!std::isfinite(m_angle1) || !std::isfinite(m_angle2) || !std::isfinite(m_radius)
        || !isFinitePoint(m_center))
        return points;
    const double r = std::abs(m_radius);
    const double len = std::abs(length());
    // Below half of kArcChordSag the argument of acos would fall under -1 and the step would be
    // NaN.
    if (r < 5e-5 || !std::isfinite(len)) {
        points << p1() << p2();
        return points;
    }
    // A chord over the angle t lies at most r * (1 - cos(t / 2)) from its arc; this solves for t.
    // A radius of 50 gives about 0.229 degrees, a step of 0.2 mm, so a quarter circle of 78.54 mm
    // gets 393 chords.
    const double stepAngle = std::abs(2 * std::acos(1 - kArcChordSag / r) * kRadToDeg);
    const double stepLength = r * stepAngle * M_PI / 180.0;
    // For a very large radius 1 - kArcChordSag / r rounds to 1 and the step becomes 0, which must
    // not reach the division below.
    if (!(stepLength > 0) || len < stepLength) {
        points << p1() << p2();
        return points;
    }
    // n chords need n + 1 points, hence the limit less one. The limit is applied while the count
    // is a double, since converting an out-of-range value to int is undefined.
    const double count = std::min(std::max(2.0, std::round(len / stepLength)),
                                  double(kMaxArcPolylinePoints - 1));
    const int n = int(count);
    const double span = m_ccw ? std::abs(spanAngle()) : spanAngle();
    points.reserve(n + 1);
    points << p1();
    // Each angle is computed from the index rather than summed up, so rounding errors do not build
    // up along the arc.
    for (int i = 1; i <= n; ++i)
        points << m_center + PolarPoint(m_radius, normalizeAngle(m_angle1 + i * span / n)).toPoint();
    return points;
}

QPainterPath JsArc::painterPath() const
{
    QPainterPath path;
    const QVector<QPointF> points = polylinePoints();
    if (points.isEmpty())
        return path;
    path.moveTo(snapToZero(points.first()));
    for (int i = 1; i < points.size(); ++i)
        path.lineTo(snapToZero(points[i]));
    return path;
}

QSharedPointer<JsShape> JsArc::clone() const
{
    return QSharedPointer<JsArc>::create(m_angle1, m_angle2, m_radius, m_center, m_ccw);
}

JsArc JsArc::counterClockwise() const
{
    if (m_ccw)
        return *this;
    const double span = spanAngle();
    // A raw span that is not negative already runs counter-clockwise, so only the flag changes;
    // -90 from 90 to 0 turns into 0 to 90.
    if (span >= 0)
        return JsArc(m_angle1, m_angle2, m_radius, m_center, true);
    return JsArc(m_angle2, m_angle1, m_radius, m_center, true);
}

QDataStream &operator<<(QDataStream &stream, const JsArc &arc)
{
    const JsArc a = arc.counterClockwise();
    return stream << a.angle1() << a.angle2() << a.radius() << a.center();
}

QDataStream &operator>>(QDataStream &stream, JsArc &arc)
{
    // Everything is read into locals and checked first, so a short or damaged record leaves the
    // arc as it was.
    double angle1 = 0, angle2 = 0, radius = 0;
    QPointF center;
    stream >> angle1 >> angle2 >> radius >> center;
    if (stream.status() == QDataStream::Ok && StreamChecks::checkFinite(stream, angle1)
        && StreamChecks::checkFinite(stream, angle2) && StreamChecks::checkFinite(stream, radius)
        && StreamChecks::checkFinite(stream, center)) {
        arc.setAngle1(angle1);
        arc.setAngle2(angle2);
        arc.setRadius(radius);
        arc.setCenter(center);
    }
    return stream;
}
