/*
 * Supplies the numeric groundwork for the geometry code: tolerant comparisons, angles in degrees,
 * polygon and path areas, and distances and crossings of segments and circles. The functions keep
 * no state and work from their arguments. Tolerances are absolute through kFuzzyZero or relative
 * through qFuzzyCompare. The angle helpers differ on a full turn: normalizeAngle and angleSpan
 * fold it to 0, while counterClockwiseSpan can return 360. The clipping and crossing functions
 * append to the caller's list and leave it as it was when they find nothing.
 */
#include "geometry/geometryutils.h"

#include <QLineF>
#include <QPainterPath>
#include <QPolygonF>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <limits>

bool isFuzzyZero(double value)
{
    return std::abs(value) <= kFuzzyZero;
}

double snapToZero(double value)
{
    return isFuzzyZero(value) ? 0.0 : value;
}

QPointF snapToZero(const QPointF &point)
{
    return QPointF(snapToZero(point.x()), snapToZero(point.y()));
}

// Halves go towards positive infinity: 2.5 gives 3 and -2.5 gives -2. The clamp comes before the
// cast because converting an out-of-range double to int is undefined; NaN gives 0.
int roundHalfUp(double value)
{
    if (std::isnan(value))
        return 0;
    const double rounded = std::floor(value + 0.5);
    return int(std::clamp(rounded, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
}

// Maps a finite angle into 0 up to but not including 360, so -90 becomes 270 and 720 becomes 0.
// NaN and infinities are returned unchanged.
double normalizeAngle(const double &angle)
{
    if (!std::isfinite(angle))
        return angle;
    if (isFuzzyZero(angle))
        return 0.0;
    double a = angle;
    if (std::abs(a) > 360.0 || qFuzzyCompare(std::abs(a), 360.0))
        a = std::fmod(a, 360.0);
    if (a < 0)
        a += 360.0;
    // Adding 360 to a slightly negative angle can round to 360 itself, which must count as 0.
    if (isFuzzyZero(a) || qFuzzyCompare(a, 360.0) || a >= 360.0)
        return 0.0;
    return a;
}

// QLineF::angle assumes a y axis pointing down, so its result is mirrored for y pointing up. From
// (0, 0) to (0, 1) Qt reports 270, and 360 - 270 gives 90.
double directionAngle(const QPointF &from, const QPointF &to)
{
    const QLineF line(from, to);
    const double qtAngle = line.angle();
    const double t = -qtAngle;
    if (std::abs(t) <= kFuzzyZero)
        return 0.0;
    double a = t < 0 ? 360.0 - qtAngle : t;
    if (std::abs(a) > 360.0 || qFuzzyCompare(std::abs(a), 360.0))
        a = std::fmod(a, 360.0);
    return a;
}

double lineAngle(const QLineF &line)
{
    return directionAngle(line.p1(), line.p2());
}

bool fuzzyInRange(const double &low, const double &value, const double &high)
{
    return (low < value || qFuzzyCompare(low, value)) && (value < high || qFuzzyCompare(value, high));
}

bool fuzzyLessOrEqual(const double &a, const double &b)
{
    return a < b || qFuzzyCompare(a, b);
}

// Counter-clockwise turn between two angles, below 360: from 350 to 10, fmod gives -340 and adding
// 360 gives 20. Angles a full turn apart give 0.
double angleSpan(double from, double to)
{
    double s = std::fmod(to - from, 360.0);
    if (s < 0)
        s += 360.0;
    if (s >= 360.0)
        s = 0.0;
    return s;
}

// Unlike angleSpan this keeps a full turn: 0 to 360 gives 360, and so does 0 to 720, while equal
// angles give 0.
double counterClockwiseSpan(double angle1, double angle2)
{
    if (!std::isfinite(angle1) || !std::isfinite(angle2))
        return 0.0;
    double s = angle2 - angle1;
    if (angle2 < angle1)
        s += 360.0;
    if (std::abs(s) <= kFuzzyZero)
        return 0.0;
    // Reached when the second angle lies more than a turn below the first: 400 to 10 gives -390 +
    // 360 = -30, returned as 330.
    if (s < 0) {
        const double r = std::fmod(s, 360.0);
        return r == 0.0 ? 0.0 : r + 360.0;
    }
    if (s > 360.0 && !qFuzzyCompare(s, 360.0)) {
        const double r = std::fmod(s, 360.0);
        return r <= kFuzzyZero || qFuzzyCompare(r, 360.0) ? 360.0 : r;
    }
    return std::min(s, 360.0);
}

double angleDistance(double a, double b)
{
    const double d = angleSpan(a, b);
    return std::min(d, 360.0 - d);
}

bool angleInSector(double angle, double border1, double border2)
{
    if (!std::isfinite(angle) || !std::isfinite(border1) || !std::isfinite(border2))
        return false;
    // Tested before the spans are taken, because angleSpan would reduce a full-turn sector to 0.
    if (std::abs(border2 - border1) >= 360.0 - kFuzzyZero)
        return true;
    const double span = angleSpan(border1, border2);
    const double offset = angleSpan(border1, angle);
    // With borders 350 and 10 the span is 20, and angle 5 has offset 15, so it is inside. The
    // second test accepts an angle a rounding error before border1, whose offset comes out near
    // 360.
    return offset <= span + kFuzzyZero || offset >= 360.0 - kFuzzyZero;
}

QString pointToString(const QPointF &point)
{
    return QStringLiteral("(%1, %2)").arg(point.x(), 0, 'f', 9).arg(point.y(), 0, 'f', 9);
}

// Shoelace formula, with the closing edge added after the loop. The result is positive for
// counter-clockwise order with y pointing up, and 0 for fewer than three points.
double signedPolygonArea(const QVector<QPointF> &polygon)
{
    const int n = polygon.size();
    if (n < 3)
        return 0.0;
    double sum = 0.0;
    for (int i = 0; i < n - 1; ++i)
        sum += polygon[i].x() * polygon[i + 1].y() - polygon[i + 1].x() * polygon[i].y();
    sum += polygon[n - 1].x() * polygon[0].y() - polygon[0].x() * polygon[n - 1].y();
    return sum * 0.5;
}

double polygonArea(const QVector<QPointF> &polygon)
{
    return std::abs(signedPolygonArea(polygon));
}

double pathArea(const QPainterPath &path)
{
    if (path.isEmpty())
        return 0.0;
    const QList<QPolygonF> rings = path.toSubpathPolygons();
    if (rings.size() == 1)
        return polygonArea(rings.first());
    const QVector<int> depth = ringDepths(rings);
    double area = 0.0;
    // Rings at odd depth are subtracted: areas 100, 30 and 5 at depths 0, 1 and 2 give 75.
    for (int i = 0; i < rings.size(); ++i)
        area += (depth[i] % 2 ? -1.0 : 1.0) * polygonArea(rings[i]);
    return std::abs(area);
}

QPointF closestPointOnSegment(const QPointF segment[2], const QPointF &point)
{
    const QPointF p1 = segment[0];
    const QPointF d = segment[1] - p1;
    const double c = QPointF::dotProduct(point - p1, d);
    // A segment of zero length also returns here, since the dot product is then 0, so the division
    // below never sees a zero length.
    if (c <= 0)
        return p1;
    const double length2 = QPointF::dotProduct(d, d);
    if (c >= length2)
        return segment[1];
    return p1 + d * (c / length2);
}

double squaredDistanceToSegment(const double &x1, const double &y1, const double &x2, const double &y2,
                                const double &px, const double &py)
{
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    auto squared = [px, py](double x, double y) { return (px - x) * (px - x) + (py - y) * (py - y); };
    if (std::abs(dx) <= kFuzzyZero && std::abs(dy) <= kFuzzyZero)
        return squared(x1, y1);
    const double s = ((py - y1) * dy + (px - x1) * dx) / (dx * dx + dy * dy);
    if (s <= 0)
        return squared(x1, y1);
    if (s > 1 || qFuzzyCompare(s, 1.0))
        return squared(x2, y2);
    return squared(x1 + s * dx, y1 + s * dy);
}

// Appends the ends of the part of the segment inside the disc: both ends if both are inside, one
// end and a crossing if one is, otherwise up to two crossings.
void clipSegmentToDisc(const double &x1, const double &y1, const double &x2, const double &y2,
                       const double &cx, const double &cy, const double &radius, QList<QPointF> &points)
{
    constexpr double eps = 1e-10;
    const QPointF p1(x1, y1), p2(x2, y2), c(cx, cy);
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)
        || !std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(radius))
        return;
    const double r2 = radius * radius;
    auto inside = [&](const QPointF &p) {
        const QPointF v = p - c;
        const double s = QPointF::dotProduct(v, v);
        return r2 > s || std::abs(s - r2) <= eps;
    };
    auto unit = [](const QPointF &v) {
        const double len = std::hypot(v.x(), v.y());
        return len > 0 ? v / len : QPointF();
    };
    const QPointF d = p2 - p1;
    const double o = QPointF::dotProduct(c - p1, d);
    const double length2 = QPointF::dotProduct(d, d);
    const QPointF foot = length2 > 0 ? p1 + d * (o / length2) : p1;
    const bool in1 = inside(p1), in2 = inside(p2);
    if (in1 && in2) {
        points << p1 << p2;
        return;
    }
    if (in1 || in2) {
        const QPointF in = in1 ? p1 : p2;
        const QPointF out = in1 ? p2 : p1;
        const double w = std::hypot(foot.x() - c.x(), foot.y() - c.y());
        // Half the chord, from the foot's distance to the centre; the max guards the root against
        // a tiny negative.
        const double h = std::sqrt(std::max(0.0, r2 - w * w));
        points << in;
        // The crossing lies between the inside end and the outside one.
        const QPointF dir = unit(out - foot);
        const QPointF crossing = foot + dir * h;
        points << crossing;
        return;
    }
    QPointF f = foot;
    if (o <= 0)
        f = p1;
    else if (o >= length2)
        f = p2;
    auto same = [eps](const QPointF &a, const QPointF &b) {
        return std::abs(a.x() - b.x()) <= eps && std::abs(a.y() - b.y()) <= eps;
    };
    // Both ends are outside here, so if the nearest point is an end, the segment does not reach
    // the disc.
    if (same(f, p1) || same(f, p2))
        return;
    const double w = std::hypot(f.x() - c.x(), f.y() - c.y());
    if (w > radius + eps)
        return;
    if (std::abs(w - radius) <= eps) {
        points << f;
        return;
    }
    if (w <= eps) {
        points << c + unit(p1 - c) * radius << c + unit(p2 - c) * radius;
        return;
    }
    // For (-5, 3) to (5, 3) and radius 5 about the origin, w is 3 and h is 4, which gives (-4, 3)
    // and (4, 3).
    const double h = std::sqrt(std::max(0.0, r2 - w * w));
    points << f + unit(p1 - f) * h << f + unit(p2 - f) * h;
}

void circlePairIntersections(const Circle &a, const Circle &b, QVector<QPointF> &points)
{
    const double xi = a.center.x(), yi = a.center.y(), ri = a.radius;
    const double xj = b.center.x(), yj = b.center.y(), rj = b.radius;
    if (!std::isfinite(xi) || !std::isfinite(yi) || !std::isfinite(ri) || !std::isfinite(xj)
        || !std::isfinite(yj) || !std::isfinite(rj))
        return;
    const double d = std::hypot(xi - xj, yi - yj);
    // Concentric circles either coincide or never meet: no crossing points.
    if (d <= 1e-12 * std::max({1.0, std::abs(ri), std::abs(rj)}))
        return;
    if (d < std::abs(ri - rj) || d * d > (ri + rj) * (ri + rj))
        return;
    // Distance from b's centre towards a to the common chord. Radii 5 with centres (0, 0) and (6,
    // 0) give bb 3 and h 4, hence (3, 4) and (3, -4). Touching circles have h 0 and append the
    // same point twice.
    const double bb = (d * d - ri * ri + rj * rj) / (2 * d);
    const double h = std::sqrt(std::max(0.0, rj * rj - bb * bb));
    const QPointF m = b.center + (a.center - b.center) * (bb / d);
    points << QPointF(m.x() + (yi - yj) * h / d, m.y() - (xi - xj) * h / d)
           << QPointF(m.x() - (yi - yj) * h / d, m.y() + (xi - xj) * h / d);
}

QString fuzzyNumberText(double value)
{
    return QString::number(snapToZero(value), 'g', 6);
}
