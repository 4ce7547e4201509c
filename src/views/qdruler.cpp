/*
 * Draws a ruler along a graphics view, reading the view's transform afresh at each paint, so
 * redraw is enough after a scroll or zoom. A paint picks the major step from the zoom, derives the
 * minor step and label precision from it, finds the scene range under the ruler and draws the
 * ticks by integer index. The cursor marker comes last; its position arrives through setCursorPos
 * in global coordinates or from the ruler's own mouse moves.
 */
#include "views/qdruler.h"

#include <QGraphicsView>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

#include <cmath>

namespace {
// More ticks than any screen can show: a range that asks for more is not drawn.
constexpr qint64 MaximumTickCount = 100000;

// Viewport x of a scene x, rounded to a whole pixel as QGraphicsView::mapFromScene
// does, but in 64 bits so that far-away coordinates cannot overflow.
double viewportPixel(double value)
{
    // The bound stays below the 64-bit limit of about 9.2e18, beyond which llround has no defined
    // result. Larger and non-finite values pass through unrounded.
    if (std::isfinite(value) && std::abs(value) < 4e18)
        return double(std::llround(value));
    return value;
}
} // namespace

QDRuler::QDRuler(QDRuler::Type type, QGraphicsView *view)
    : QWidget(view)
    , m_view(view)
    , m_type(type)
{
    // Moves then arrive with no button pressed, so the marker follows the cursor over the ruler
    // too.
    setMouseTracking(true);
    setBackgroundRole(QPalette::Window);
}

QSize QDRuler::minimumSizeHint() const
{
    return QSize(20, 20);
}

const QVector<double> &QDRuler::tickSteps()
{
    // Built once, in rising order: 1, 2 and 5 times each power of ten from 1e-5 to 1e5. majorStep
    // relies on the order to find the smallest step that fits.
    static const QVector<double> steps = [] {
        QVector<double> values;
        double decade = 1e-5;
        for (int i = 0; i < 11; ++i) {
            values << decade << 2 * decade << 5 * decade;
            decade *= 10;
        }
        return values;
    }();
    return steps;
}

// Returns the first step that covers more than minSpacing pixels, measured along x for both
// rulers. At 3 pixels per unit and a spacing of 50, step 10 covers 30 and is passed over, step 20
// covers 60 and is taken. If none is wide enough, the largest step serves.
double QDRuler::majorStep(const QGraphicsView *view, int minSpacing)
{
    const QTransform t = view->viewportTransform();
    const double x0 = viewportPixel(t.map(QPointF(0, 0)).x());
    for (double step : tickSteps()) {
        const double x = viewportPixel(t.map(QPointF(step, 0)).x());
        if (std::abs(x - x0) > minSpacing)
            return step;
    }
    return tickSteps().last();
}

int QDRuler::stepExponent(double step)
{
    // The floor gives the power of ten at or below the step: 20 gives 1, 0.5 gives -1.
    return int(std::lround(std::floor(std::log10(step))));
}

QString QDRuler::tickLabel(double value, int exponent, Type type)
{
    // A fixed number of decimals keeps neighbouring labels alike: with exponent -1 they read 1.5
    // and 2.0.
    if (type == Horizontal && exponent < 0)
        return QString("%1").arg(value, 0, 'f', -exponent, QChar(' '));
    // Values this close to zero are written as a plain 0.
    const double v = std::abs(value) <= 1e-5 ? 0.0 : value;
    return QString::number(v, 'g', 6);
}

void QDRuler::redraw()
{
    update();
}

void QDRuler::setCursorPos(QPoint cursorPos)
{
    const QPoint local = mapFromGlobal(cursorPos);
    // An unchanged position costs no repaint.
    if (local == m_cursorPos)
        return;
    m_cursorPos = local;
    update();
}

void QDRuler::setMouseTrack(bool track)
{
    if (track == m_mouseTrack)
        return;
    m_mouseTrack = track;
    update();
}

void QDRuler::mouseMoveEvent(QMouseEvent *event)
{
    m_cursorPos = event->pos();
    update();
    QWidget::mouseMoveEvent(event);
}

void QDRuler::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Text antialiased, ticks crisp: the raster engine ignores the old high-quality
    // antialiasing hint, so only the text hint is set.
    painter.setRenderHints(QPainter::TextAntialiasing);
    QPen pen(QBrush(Qt::black), 0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    pen.setCosmetic(true);
    painter.setPen(pen);
    const int w = width();
    const int h = height();
    painter.fillRect(QRectF(0, 0, w, h), QColor(245, 245, 245));

    const QFontMetrics metrics = painter.fontMetrics();
    const QFontMetricsF exactMetrics(painter.font(), this);
    // A label's typical width plus a fifth, so that neighbouring numbers keep a gap.
    const int minSpacing = metrics.horizontalAdvance(QStringLiteral("000.000")) * 120 / 100;
    const double step = majorStep(m_view, minSpacing);
    const int exponent = stepExponent(step);
    // Minor ticks stand one power of ten apart: a step of 20 has minor step 10 and 2 intervals, a
    // step of 0.5 has 0.1 and 5.
    const double minorStep = std::pow(10.0, exponent);
    const qint64 minorPerMajor = qMax<qint64>(1, std::llround(step / minorStep));
    const QTransform toView = m_view->viewportTransform();

    double lo, hi;
    if (m_type == Horizontal) {
        lo = m_view->mapToScene(QPoint(0, 0)).x();
        hi = m_view->mapToScene(QPoint(w, 0)).x();
    } else {
        lo = m_view->mapToScene(QPoint(0, 0)).y();
        hi = m_view->mapToScene(QPoint(0, h)).y();
    }
    // In a view with y pointing up, the top of the ruler has the larger coordinate.
    if (lo > hi)
        std::swap(lo, hi);

    // Ticks are counted with an integer index and their values computed from it,
    // so that far from the origin, where adding a small step no longer changes a
    // coordinate, the loop still ends.
    const double firstIndex = std::floor(lo / step);
    // Rounded outwards to cover both ends: from -7.3 with step 2 the first index is -4, a tick at
    // -8 just outside the ruler.
    const double lastIndex = std::ceil(hi / step);
    // Tested before the conversion to qint64, which is undefined for values that do not fit. Below
    // 1e15 a double also holds each index exactly. When the test fails, background, edge line and
    // marker are still drawn.
    const bool drawable = std::isfinite(firstIndex) && std::isfinite(lastIndex)
        && std::abs(firstIndex) < 1e15 && std::abs(lastIndex) < 1e15
        && (lastIndex - firstIndex) * minorPerMajor <= MaximumTickCount;

    if (drawable) {
        const qint64 first = qint64(firstIndex);
        const qint64 last = qint64(lastIndex);
        for (qint64 i = first; i <= last; ++i) {
            const double value = double(i) * step;
            const QString label = tickLabel(value, exponent, m_type);
            if (m_type == Horizontal) {
                const QPointF mapped = toView.map(QPointF(value, 0));
                const int px = qRound(mapped.x());
                painter.drawLine(QLineF(px, h, px, h - 7));
                // Three pixels more on either side than the ink of the number.
                QRect labelRect = metrics.boundingRect(label).adjusted(-3, 0, 3, 0);
                labelRect.moveCenter(QPoint(px, 0));
                labelRect.moveTop(0);
                // A number cut at the ruler's end would read as another one.
                if (labelRect.left() >= 0 && labelRect.right() < w)
                    painter.drawText(labelRect, Qt::AlignCenter, label);
            } else {
                const int py = qRound(toView.map(QPointF(0, value)).y());
                painter.drawLine(QLineF(w, py, w - 7, py));
                // The number stands upwards from its baseline's start over
                // its whole advance, which reaches beyond its ink.
                const int length = int(std::ceil(exactMetrics.horizontalAdvance(label)));
                // Half the length below the tick centres the number on it: a tick at 100 with
                // length 30 starts at 115 and reaches up to 85.
                const QPoint origin(12, py + length / 2);
                // Skips only a number that would be cut at an end; its tick is already drawn.
                if (origin.y() - length < 0 || origin.y() > h)
                    continue;
                painter.save();
                // Turns the text about its own start: move the origin there, rotate, move back.
                // The surrounding save and restore keep the turn from the next ticks.
                QTransform rotation;
                rotation.translate(origin.x(), origin.y());
                rotation.rotate(-90);
                rotation.translate(-origin.x(), -origin.y());
                painter.setTransform(rotation, true);
                painter.drawText(origin, label);
                painter.restore();
            }
        }
        // Runs over the major positions as well, where the short tick falls on the long one.
        for (qint64 j = first * minorPerMajor; j <= last * minorPerMajor; ++j) {
            const double value = double(j) * minorStep;
            if (m_type == Horizontal) {
                const int px = qRound(toView.map(QPointF(value, 0)).x());
                painter.drawLine(QLineF(px, h, px, h - 3));
            } else {
                const int py = qRound(toView.map(QPointF(0, value)).y());
                painter.drawLine(QLineF(w, py, w - 3, py));
            }
        }
    }

    QPen edgePen(Qt::black);
    edgePen.setWidth(2);
    painter.setPen(edgePen);
    if (m_type == Horizontal)
        painter.drawLine(QLineF(0, h, w, h));
    else
        painter.drawLine(QLineF(w, 0, w, h));

    // A position of exactly (0, 0) counts as no position.
    if (m_mouseTrack && !m_cursorPos.isNull()) {
        // Back to the thin pen, since the edge pen would thicken so small a triangle.
        painter.setPen(pen);
        painter.setBrush(Qt::black);
        const int cx = m_cursorPos.x();
        const int cy = m_cursorPos.y();
        const int right = rect().right();
        const int bottom = rect().bottom();
        QPolygon marker;
        // The tip points at the edge where the ticks stand, two pixels short of it.
        if (m_type == Horizontal)
            marker << QPoint(cx, bottom - 2) << QPoint(cx - 2, bottom - 4) << QPoint(cx + 2, bottom - 4);
        else
            marker << QPoint(right - 2, cy) << QPoint(right - 4, cy - 2) << QPoint(right - 4, cy + 2);
        painter.drawPolygon(marker, Qt::OddEvenFill);
    }
}
