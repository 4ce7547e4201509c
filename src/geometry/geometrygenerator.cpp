// Graph predicates, directions, contour polylines and debug texts of the
// geometry generator.
#include "geometry/geometrygenerator.h"

#include "geometry/arcsegment.h"
#include "geometry/geometryutils.h"
#include "geometry/graphbuildstate.h"
#include "geometry/linesegment.h"
#include "geometry/polarpoint.h"
#include "geometry/shapeintersections.h"
#include "geometry/subdomain.h"

#include <QDebug>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace {

bool atLeast(double x, double lo)
{
    return x > lo || qFuzzyCompare(x, lo);
}

bool atMost(double x, double hi)
{
    return x < hi || qFuzzyCompare(x, hi);
}

// Distances, heights and turns (cross products) at or below this are too
// near the simplification's own fuzzy limits (1e-12: QPathClipper takes
// points that close as one, drops a point whose turn is that flat, finds
// edges that near level) to say what it makes of them.
constexpr double kClearOfFuzz = 1e-9;

// True when a polygon known to be simple is also clear of the fuzzy limits
// of QPainterPath::simplified(): it turns at every point, no two of its
// points lie close together, and not all of it is level.  The
// simplification of such a polygon finds no crossings and nothing to merge,
// and gives the polygon back from its first point (as it does, point for
// point, for every such contour of the tests' and the benches' drawings),
// while it costs a thin crescent of a fan of arcs as much as the rest of
// the region search.
bool isPlainPolygon(const QVector<QPointF> &points)
{
    const int n = points.size();
    if (n < 3)
        return false;
    bool level = true;
    for (int i = 0; i < n; ++i) {
        const QPointF &a = points[(i + n - 1) % n], &b = points[i], &c = points[(i + 1) % n];
        const QPointF d1 = c - a, d2 = b - a;
        if (!(std::abs(d1.x() * d2.y() - d1.y() * d2.x()) > kClearOfFuzz))
            return false;
        if (std::abs(c.y() - b.y()) > kClearOfFuzz * std::max(std::abs(b.y()), std::abs(c.y())))
            level = false;
    }
    if (level)
        return false;
    QVector<int> byX(n);
    for (int i = 0; i < n; ++i)
        byX[i] = i;
    std::sort(byX.begin(), byX.end(), [&](int a, int b) { return points[a].x() < points[b].x(); });
    for (int i = 0; i < n; ++i) {
        const QPointF &p = points[byX[i]];
        for (int j = i + 1; j < n && points[byX[j]].x() - p.x() <= kClearOfFuzz; ++j)
            if (std::abs(points[byX[j]].y() - p.y()) <= kClearOfFuzz)
                return false;
    }
    return true;
}
} // namespace

GeometryGenerator::GeometryGenerator() = default;

GeometryGenerator::~GeometryGenerator() = default;

QPointF GeometryGenerator::nodePoint(qint64 node) const
{
    if (node < 0 || node >= nodes.size())
        return QPointF();
    return nodes.at(int(node)).point;
}

bool GeometryGenerator::isSameNode(const GeometryNode &a, const GeometryNode &b) const
{
    const double d = 2 * tolerance;
    const double dx = std::abs(a.point.x() - b.point.x());
    const double dy = std::abs(a.point.y() - b.point.y());
    if (dx > 1.5 * d || dy > 1.5 * d)
        return false;
    const double distance = std::hypot(dx, dy);
    return distance < d || qFuzzyCompare(distance, d);
}

bool GeometryGenerator::isPointOnLine(const GeometryNode &p, const LineSegment &line) const
{
    const QPointF p0 = nodePoint(line.node0), p1 = nodePoint(line.node1);
    const double t = tolerance;
    const double x = p.point.x(), y = p.point.y();
    if (!atLeast(x, std::min(p0.x(), p1.x()) - t) || !atMost(x, std::max(p0.x(), p1.x()) + t))
        return false;
    if (!atLeast(y, std::min(p0.y(), p1.y()) - t) || !atMost(y, std::max(p0.y(), p1.y()) + t))
        return false;
    const double d = std::sqrt(squaredDistanceToSegment(p0.x(), p0.y(), p1.x(), p1.y(), x, y));
    return d < 2 * t || qFuzzyCompare(d, 2 * t);
}

bool GeometryGenerator::isPointOnArc(const GeometryNode &p, const ArcSegment &arc) const
{
    const QPointF c = arc.center;
    const double r = arc.radius, t = tolerance;
    const double x = p.point.x(), y = p.point.y();
    if (!atLeast(x, c.x() - (r + t)) || !atMost(x, c.x() + (r + t)) || !atLeast(y, c.y() - (r + t))
        || !atMost(y, c.y() + (r + t)))
        return false;
    const double h = directionAngle(c, p.point);
    double lo = normalizeAngle(arc.angle0);
    double hi = normalizeAngle(lo + arc.spanAngle());
    if (!arc.ccw)
        std::swap(lo, hi);
    const bool inRange = hi >= lo ? atLeast(h, lo) && atMost(h, hi) : atLeast(h, lo) || atMost(h, hi);
    if (!inRange)
        return false;
    return std::abs(std::hypot(x - c.x(), y - c.y()) - r) <= 2 * t;
}

const QVector<QList<int>> &GeometryGenerator::adjacency() const
{
    if (!m_adjacencySource.isSharedWith(segments) || (m_adjacency.isEmpty() && !segments.isEmpty())) {
        m_adjacencySource = segments;
        qint64 maxNode = -1;
        for (const QSharedPointer<Segment> &s : segments)
            maxNode = std::max({maxNode, s->node0, s->node1});
        m_adjacency = QVector<QList<int>>(int(maxNode + 1));
        for (int i = 0; i < segments.size(); ++i) {
            const Segment &s = *segments.at(i);
            if (s.node0 >= 0)
                m_adjacency[int(s.node0)].append(i);
            if (s.node1 >= 0 && s.node1 != s.node0)
                m_adjacency[int(s.node1)].append(i);
        }
    }
    return m_adjacency;
}

QList<int> GeometryGenerator::segmentsAtNode(qint64 node) const
{
    const QVector<QList<int>> &index = adjacency();
    if (node < 0 || node >= index.size())
        return {};
    return index[int(node)];
}

QLineF GeometryGenerator::directionAtNode(QSharedPointer<Segment> segment, const qint64 &node) const
{
    if (!segment)
        return QLineF();
    if (segment->type == Segment::Line) {
        const bool atStart = segment->node0 == node;
        return QLineF(nodePoint(node), nodePoint(atStart ? segment->node1 : segment->node0));
    }
    if (segment->type != Segment::Arc)
        return QLineF();
    const ArcSegment &arc = static_cast<const ArcSegment &>(*segment);
    const bool atStart = arc.node0 == node;
    const double f = atStart ? arc.angle0 : arc.angle1;
    const double g = atStart ? arc.angle1 : arc.angle0;
    const bool leavesCcw = atStart ? arc.ccw : !arc.ccw;
    double span = leavesCcw ? g - f : f - g;
    if (std::abs(span) <= kFuzzyZero)
        span = 0;
    if (span < 0)
        span += 360.0;
    const double s = std::min(3.0, span);
    const double a = leavesCcw ? f + s : f - s;
    return QLineF(nodePoint(node), arc.center + PolarPoint(arc.radius, a).toPoint());
}

QList<QPointF> GeometryGenerator::contourPoints(const SegmentList &list) const
{
    return contourPointVector(list).toList();
}

QVector<QPointF> GeometryGenerator::contourPointVector(const SegmentList &list) const
{
    // A vector, not a list: a list holds each point in an allocation of its
    // own, and a region search makes hundreds of thousands of them.
    QVector<QPointF> points;
    if (list.isEmpty())
        return points;
    const int firstType = list.first()->type;
    if (firstType == Segment::Line || firstType == Segment::Arc)
        points << nodePoint(list.first()->node0);
    for (const QSharedPointer<Segment> &s : list) {
        if (s->type == Segment::Line) {
            points << nodePoint(s->node1);
            continue;
        }
        if (s->type != Segment::Arc)
            continue;
        const ArcSegment &arc = static_cast<const ArcSegment &>(*s);
        const double r = std::abs(arc.radius);
        const double span = std::abs(arc.spanAngle());
        const double length = span * r * M_PI / 180.0;
        const double stepAngle = r > kArcChordSag / 2 ? std::abs(2 * std::acos(1 - kArcChordSag / r) * 180.0 / M_PI) : 0.0;
        const double stepLength = stepAngle * r * M_PI / 180.0;
        if (!(stepLength > 0) || !std::isfinite(length) || length < stepLength) {
            points << nodePoint(arc.node1);
            continue;
        }
        const int n = int(std::min(std::max(2.0, std::round(length / stepLength)),
                                   double(kMaxArcPolylinePoints - 1)));
        const double delta = (arc.ccw ? span : -span) / n;
        for (int i = 1; i <= n; ++i)
            points << arc.center + PolarPoint(arc.radius, normalizeAngle(arc.angle0 + i * delta)).toPoint();
    }
    const bool closed = list.isClosed();
    const QPointF first = points.first(), last = points.last();
    const bool same = std::abs(first.x() - last.x()) <= kFuzzyZero && std::abs(first.y() - last.y()) <= kFuzzyZero;
    if (closed && !same)
        qCritical() << "points.first() != points.last()";
    if (same && points.size() > 1) {
        if (!closed)
            qCritical() << "!segments.isClosed()";
        points.removeLast();
    }
    return points;
}

QPainterPath GeometryGenerator::contourPath(const SegmentList &list) const
{
    if (list.isEmpty())
        return QPainterPath();
    return pathThrough(contourPointVector(list));
}

QPainterPath GeometryGenerator::pathThrough(const QVector<QPointF> &points) const
{
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    if (points.isEmpty())
        return path;
    path.moveTo(points.first());
    for (int i = 1; i < points.size(); ++i)
        path.lineTo(points[i]);
    ++m_pathSimplifications;
    return path.simplified();
}

QPainterPath GeometryGenerator::simplePolygonPath(const QVector<QPointF> &points) const
{
    if (!isPlainPolygon(points))
        return pathThrough(points);
    // What the simplification gives back for such a polygon: its points from
    // the first, closed by a line back to it, filled odd-even.
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    path.reserve(points.size() + 1);
    path.addPolygon(QPolygonF(points));
    path.lineTo(points.first());
    return path;
}

QString GeometryGenerator::lineText(const LineSegment *line, bool verbose) const
{
    if (verbose)
        return QStringLiteral("L [%1%2 -> %3%4] %5 processed:%6")
            .arg(line->node0)
            .arg(pointToString(nodePoint(line->node0)))
            .arg(line->node1)
            .arg(pointToString(nodePoint(line->node1)))
            .arg(line->hidden ? QStringLiteral("hide") : QString())
            .arg(line->processed ? 1 : 0);
    return QStringLiteral("L [%1 -> %2] pass:%3").arg(line->node0).arg(line->node1).arg(line->pass);
}

QString GeometryGenerator::arcText(const ArcSegment *arc, bool verbose) const
{
    if (verbose)
        return QStringLiteral("A [%1%2 -> %3%4] %5 A0:%6 A1:%7 C:%8 R:%9 %10 processed:%11")
            .arg(arc->node0)
            .arg(pointToString(nodePoint(arc->node0)))
            .arg(arc->node1)
            .arg(pointToString(nodePoint(arc->node1)))
            .arg(arc->hidden ? QStringLiteral("hide") : QString())
            .arg(arc->angle0)
            .arg(arc->angle1)
            .arg(pointToString(arc->center))
            .arg(arc->radius)
            .arg(arc->ccw ? QStringLiteral("ccw") : QString())
            .arg(arc->processed ? 1 : 0);
    return QStringLiteral("A [%1 -> %2] pass:%3").arg(arc->node0).arg(arc->node1).arg(arc->pass);
}

QString GeometryGenerator::segmentText(const Segment *segment, bool verbose) const
{
    if (!segment)
        return QString();
    if (segment->type == Segment::Line)
        return lineText(static_cast<const LineSegment *>(segment), verbose);
    if (segment->type == Segment::Arc)
        return arcText(static_cast<const ArcSegment *>(segment), verbose);
    return QString();
}

QString GeometryGenerator::segmentText(const QSharedPointer<Segment> &segment, bool verbose) const
{
    return segmentText(segment.data(), verbose);
}

QString GeometryGenerator::segmentListText(const SegmentList &list, bool verbose, const QString &separator) const
{
    QStringList items;
    items << QStringLiteral("SegmentList [%1]").arg(list.size());
    for (const QSharedPointer<Segment> &s : list)
        items << segmentText(s, verbose);
    return items.join(separator);
}
