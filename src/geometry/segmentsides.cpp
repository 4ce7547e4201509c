#include "geometry/segmentsides.h"

#include "geometry/arcsegment.h"
#include "geometry/geometrygenerator.h"
#include "geometry/geometryutils.h"
#include "geometry/polarpoint.h"
#include "geometry/spatialgrid.h"
#include "geometry/subdomain.h"
#include "base/concurrency.h"

#include <QCoreApplication>
#include <QDebug>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace {
// The segments whose sides are looked for between two askings of the stop.
constexpr int kSegmentsPerStopCheck = 256;
// A region whose rings would take ringDepths more than this much work per
// vertex (and more than the minimum, a fraction of a second) is refused.
constexpr qint64 kRingWorkPerVertex = 64;
constexpr qint64 kMinRingWork = qint64(1) << 27;


QPointF pointOf(const QList<GeometryNode> &nodes, qint64 node)
{
    return node >= 0 && node < nodes.size() ? nodes.at(int(node)).point : QPointF();
}

QString pointText(const QPointF &p)
{
    return QStringLiteral("(%1, %2)").arg(p.x(), 0, 'f', 9).arg(p.y(), 0, 'f', 9);
}

// Identity of a graph segment among the copies that region contours hold: type
// and end nodes, and for arcs the middle point (two arcs may join one pair of nodes).
struct SegmentIdentity
{
    qint32 type;
    qint64 low;
    qint64 high;
    bool operator==(const SegmentIdentity &o) const { return type == o.type && low == o.low && high == o.high; }
};

uint qHash(const SegmentIdentity &k, uint seed = 0)
{
    return ::qHash(qMakePair(qMakePair(k.type, k.low), k.high), seed);
}

SegmentIdentity identityOf(const Segment &s)
{
    return {s.type, std::min(s.node0, s.node1), std::max(s.node0, s.node1)};
}

QPointF middleOf(const Segment &s, const QList<GeometryNode> &nodes)
{
    if (s.type == Segment::Arc) {
        const ArcSegment &arc = static_cast<const ArcSegment &>(s);
        return arc.center + PolarPoint(arc.radius, arc.midAngle()).toPoint();
    }
    return (pointOf(nodes, s.node0) + pointOf(nodes, s.node1)) / 2;
}

// Distinct segments: one entry per identity, arcs of one node pair told apart
// by their middle points.
class SegmentCatalogue
{
public:
    SegmentCatalogue(const QList<GeometryNode> &nodes, double tolerance)
        : m_nodes(nodes), m_reach(std::max(4 * tolerance, 1e-9))
    {
    }

    // The entry of the segment, or -1.
    int find(const Segment &s) const
    {
        for (int i : m_byIdentity.value(identityOf(s))) {
            if (s.type != Segment::Arc)
                return i;
            const QPointF a = middleOf(s, m_nodes), b = middleOf(*m_segments[i], m_nodes);
            if (std::hypot(a.x() - b.x(), a.y() - b.y()) <= m_reach)
                return i;
        }
        return -1;
    }
    int add(const QSharedPointer<Segment> &s)
    {
        const int found = find(*s);
        if (found >= 0)
            return found;
        m_segments.append(s);
        m_byIdentity[identityOf(*s)].append(m_segments.size() - 1);
        return m_segments.size() - 1;
    }
    const QList<QSharedPointer<Segment>> &segments() const { return m_segments; }

private:
    const QList<GeometryNode> &m_nodes;
    double m_reach;
    QList<QSharedPointer<Segment>> m_segments;
    QHash<SegmentIdentity, QVector<int>> m_byIdentity;
};

// Regions in stacking order, topmost first: by id descending, later ones first
// among equal ids.
QVector<Subdomain *> stackingOrder(const SubdomainList &subdomains)
{
    QVector<int> order(subdomains.size());
    for (int i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const double za = subdomains[a]->zValue(), zb = subdomains[b]->zValue();
        return za != zb ? za > zb : a > b;
    });
    QVector<Subdomain *> result;
    for (int i : qAsConst(order))
        result.append(subdomains[i].data());
    return result;
}
} // namespace

QPair<QPointF, QPointF> probePointsBesideSegment(QSharedPointer<Segment> segment, const QList<GeometryNode> &nodes,
                                                 const double &tolerance)
{
    const double d = 3 * tolerance;
    if (!segment)
        return qMakePair(QPointF(), QPointF());
    if (segment->type == Segment::Line) {
        const QPointF a = pointOf(nodes, segment->node0), b = pointOf(nodes, segment->node1);
        const QPointF m = (a + b) / 2;
        const QPointF v = b - m;
        const double len = std::hypot(v.x(), v.y());
        const QPointF u = len > 0 ? v / len : QPointF();
        return qMakePair(m + d * QPointF(-u.y(), u.x()), m + d * QPointF(u.y(), -u.x()));
    }
    if (segment->type != Segment::Arc)
        return qMakePair(QPointF(), QPointF());
    const ArcSegment &arc = static_cast<const ArcSegment &>(*segment);
    const double stepAngle = 2 * std::acos(0.99995) * 180.0 / M_PI;
    const double r = arc.radius;
    const double n = r != 0 ? std::round(arc.length() / (r * stepAngle * M_PI / 180.0)) : 0.0;
    const double span = arc.spanAngle();
    const double h = std::abs(span) / (n < 2 || !std::isfinite(n) ? 1.0 : n) * 0.5;
    const double inner = r * std::cos(h * M_PI / 180.0) - d;
    const double outer = r + d;
    const double a = (arc.angle0 + span / 2) * M_PI / 180.0;
    const double rLeft = arc.ccw ? inner : outer;
    const double rRight = arc.ccw ? outer : inner;
    const QPointF dir(std::cos(a), std::sin(a));
    return qMakePair(arc.center + dir * rLeft, arc.center + dir * rRight);
}

QList<SegmentSides> findSegmentSides(const GeometryGenerator *generator, const QList<GeometryNode> &nodes,
                                     const double &tolerance, const SubdomainList &subdomains,
                                     const std::function<bool(int)> &stopping)
{
    const QVector<Subdomain *> regions = stackingOrder(subdomains);
    // Cached bounds of every path are computed here, so that the workers below
    // only read the paths.
    SpatialGrid grid;
    QRectF all;
    for (Subdomain *r : regions) {
        r->path().controlPointRect();
        all |= r->boundingRect();
    }
    grid.reset(std::max(all.width(), all.height()) / std::max(1.0, std::sqrt(double(regions.size()))));
    // The outline of a drawing is covered by the smaller regions inside it, so
    // it is never the topmost region at a point.
    for (int i = 0; i < regions.size(); ++i) {
        if (regions[i]->isOuterContour())
            continue;
        const QRectF b = regions[i]->boundingRect();
        grid.insert(i, b.left(), b.top(), b.right(), b.bottom());
    }

    SegmentCatalogue catalogue(nodes, tolerance);
    // A segment that a contour runs along twice is a bridge between two parts
    // of a drawing: the same region lies on both of its sides.
    QSet<QPair<const Subdomain *, int>> once;
    QSet<int> bridges;
    for (Subdomain *r : regions)
        for (const QSharedPointer<Segment> &s : r->segments()) {
            const QPair<const Subdomain *, int> key(r, catalogue.add(s));
            if (once.contains(key))
                bridges.insert(key.second);
            once.insert(key);
        }
    const QList<QSharedPointer<Segment>> &distinct = catalogue.segments();

    QVector<SegmentSides> sides(distinct.size());
    QVector<bool> valid(distinct.size(), false);
    auto regionAt = [&](const QPointF &p) -> Subdomain * {
        for (int i : grid.queryPoint(p.x(), p.y()))
            if (regions[i]->contains(p))
                return regions[i];
        return nullptr;
    };
    auto look = [&](int i) {
        const QSharedPointer<Segment> &s = distinct[i];
        const QPair<QPointF, QPointF> probes = probePointsBesideSegment(s, nodes, tolerance);
        Subdomain *left = regionAt(probes.first);
        Subdomain *right = regionAt(probes.second);
        if (left == right) {
            if (left && bridges.contains(i))
                return;
            qCritical() << "item.leftSubdomain == item.rightSubdomain for segment:"
                        << (generator ? generator->segmentText(s, false) : s->typeName()) << "at leftPoint:"
                        << pointText(probes.first) << ", rightPoint:" << pointText(probes.second);
            return;
        }
        sides[i] = SegmentSides{s, left, right};
        valid[i] = true;
    };
    // In blocks, so that the stop can be asked between them on this thread.
    const int count = int(distinct.size());
    const int block = stopping ? kSegmentsPerStopCheck : std::max(count, 1);
    for (int first = 0; first < count; first += block) {
        const int last = std::min(count, first + block);
        if (stopping && stopping(last - first))
            break;
        Concurrency::parallel_for(first, last, look);
    }
    QList<SegmentSides> result;
    for (int i = 0; i < sides.size(); ++i)
        if (valid[i])
            result.append(sides[i]);
    return result;
}

SubdomainList findSubdomains(GeometryGenerator *generator, const QList<GeometryNode> &nodes,
                             const double &tolerance, const SubdomainList &subdomains)
{
    SubdomainList result = subdomains;
    if (!generator || subdomains.isEmpty())
        return result;
    const QList<SegmentSides> records = findSegmentSides(generator, nodes, tolerance, subdomains,
                                                         [generator](int steps) { return generator->stopping(steps); });
    if (generator->stopping())
        return result;

    // A segment that two faces run along lies between those two: it bounds no
    // hole of a third region, whatever a probe beside it finds (a probe can
    // cross a sliver thinner than its offset into the region beyond).
    SegmentCatalogue bounded(nodes, tolerance);
    QHash<int, QSet<const Subdomain *>> faces;
    for (const QSharedPointer<Subdomain> &region : subdomains) {
        if (generator->stopping(region->segments().size()))
            return result;
        if (region->isOuterContour())
            continue;
        for (const QSharedPointer<Segment> &s : region->segments())
            faces[bounded.add(s)].insert(region.data());
    }

    QHash<const Subdomain *, SegmentList> beside;
    for (const SegmentSides &record : records) {
        if (faces.value(bounded.find(*record.segment)).size() >= 2)
            continue;
        // Oriented so that the region has it on its right.
        if (record.rightSubdomain)
            beside[record.rightSubdomain].append(QSharedPointer<Segment>(record.segment->clone()));
        if (record.leftSubdomain) {
            QSharedPointer<Segment> reversed(record.segment->clone());
            reversed->reverse();
            beside[record.leftSubdomain].append(reversed);
        }
    }

    for (const QSharedPointer<Subdomain> &region : qAsConst(result)) {
        if (generator->stopping(region->segments().size()))
            return result;
        const auto found = beside.constFind(region.data());
        if (found == beside.constEnd())
            continue;
        // Segments of the region's own boundary are no hole boundaries.
        SegmentCatalogue own(nodes, tolerance);
        for (const QSharedPointer<Segment> &s : region->segments())
            own.add(s);
        SegmentList inner;
        for (const QSharedPointer<Segment> &s : found.value())
            if (own.find(*s) < 0)
                inner.append(s);
        if (inner.isEmpty())
            continue;
        const QList<SegmentList> loops = splitClosedLoops(inner);
        if (loops.isEmpty())
            continue;
        QPainterPath path = region->path();
        double holes = 0;
        for (const SegmentList &loop : loops) {
            const QPainterPath hole = generator->contourPath(loop);
            path.addPath(hole);
            holes += pathArea(hole);
        }
        const double area = region->area() - holes;
        if (std::abs(area) <= kFuzzyZero) {
            qCritical() << "calc zero area";
            qDebug() << "outerContour:" << region->segments().shortText();
            qDebug() << "innerContour:" << inner.shortText();
        }
        path.setFillRule(Qt::OddEvenFill);
        // Measuring the region tells which of its rings lies in which, trying
        // each ring against those whose bounds hold its first vertex: holes
        // drawn within one another's bounds by the thousand (nested or
        // interleaved) would make that work grow with their square.
        const QList<QPolygonF> rings = path.toSubpathPolygons();
        qint64 vertices = 0;
        for (const QPolygonF &ring : rings)
            vertices += ring.size();
        const qint64 limit = generator->maxRingWork > 0 ? generator->maxRingWork
                                                        : std::max(kMinRingWork, kRingWorkPerVertex * vertices);
        int crowded = 0;
        if (ringDepthWork(rings, limit, &crowded) > limit) {
            generator->refuse(QCoreApplication::translate("GeometryGenerator",
                                                          "The %1 holes of the region near %2 lie within one "
                                                          "another's bounds so often (near %3) that finding "
                                                          "which lies in which would take more than %4 steps; "
                                                          "the drawing is not used.")
                                  .arg(rings.size() - 1)
                                  .arg(pointToString(rings.first().first()))
                                  .arg(pointToString(rings.at(crowded).first()))
                                  .arg(limit));
            return result;
        }
        region->setPath(path);
        region->setArea(area);
    }
    return result;
}
