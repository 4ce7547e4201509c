#include "geometry/thinplaces.h"

#include "geometry/arcsegment.h"
#include "geometry/geometryutils.h"
#include "geometry/segmentcovertree.h"
#include "geometry/spatialgrid.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace {

constexpr int kMaxPlaces = 1000;
// The boxes along a long segment are about this many cells of the point grid.
constexpr double kCoverCells = 4;



// Points closer than a tenth of the tolerance are one point of the drawing.
class PointClusters
{
public:
    explicit PointClusters(int count) : m_parent(count) { std::iota(m_parent.begin(), m_parent.end(), 0); }
    int find(int i)
    {
        while (m_parent[i] != i) {
            m_parent[i] = m_parent[m_parent[i]];
            i = m_parent[i];
        }
        return i;
    }
    void unite(int a, int b)
    {
        a = find(a);
        b = find(b);
        if (a != b)
            m_parent[std::max(a, b)] = std::min(a, b);
    }

private:
    QVector<int> m_parent;
};

// Distance from p to a segment of the drawing, when p lies beside its inner
// part (beyond its ends it is a matter of the end points); negative otherwise.
double distanceBeside(const QPointF &p, const Segment &segment, const QList<GeometryNode> &points)
{
    const QPointF a = points.at(int(segment.node0)).point, b = points.at(int(segment.node1)).point;
    if (segment.type == Segment::Line) {
        const double dx = b.x() - a.x(), dy = b.y() - a.y();
        const double length2 = dx * dx + dy * dy;
        if (!(length2 > 0))
            return -1;
        const double t = ((p.x() - a.x()) * dx + (p.y() - a.y()) * dy) / length2;
        if (t <= 0 || t >= 1)
            return -1;
        return std::abs((p.x() - a.x()) * dy - (p.y() - a.y()) * dx) / std::sqrt(length2);
    }
    if (segment.type != Segment::Arc)
        return -1;
    const ArcSegment &arc = static_cast<const ArcSegment &>(segment);
    const double span = std::abs(arc.spanAngle());
    const double start = arc.ccw ? arc.angle0 : arc.angle1;
    const double offset = normalizeAngle(directionAngle(arc.center, p) - start);
    if (offset <= 0 || offset >= span)
        return -1;
    return std::abs(pointDistance(p, arc.center) - std::abs(arc.radius));
}

// The cells that size the boxes along the segments: about the size of a
// typical segment; no larger than the mean spacing of the points, so that
// long segments lying close together (a hatch) do not share most boxes; and
// never smaller than twice the reach.
double cellSizeFor(const QList<GeometryNode> &points, const SegmentList &segments, double reach)
{
    std::vector<double> sizes;
    sizes.reserve(size_t(segments.size()));
    const int n = points.size();
    for (const QSharedPointer<Segment> &s : segments) {
        if (s->node0 < 0 || s->node0 >= n || s->node1 < 0 || s->node1 >= n)
            continue;
        const QPointF a = points.at(int(s->node0)).point, b = points.at(int(s->node1)).point;
        QRectF box = QRectF(a, b).normalized();
        if (s->type == Segment::Arc)
            box = static_cast<const ArcSegment &>(*s).boundingRect();
        const double size = std::max(box.width(), box.height());
        if (std::isfinite(size))
            sizes.push_back(size);
    }
    const double typical = SpatialGrid::typicalCellSize(sizes, 2 * reach);
    double left = 0, right = 0, bottom = 0, top = 0;
    bool first = true;
    for (const GeometryNode &p : points) {
        if (!isFinitePoint(p.point))
            continue;
        left = first ? p.point.x() : std::min(left, p.point.x());
        right = first ? p.point.x() : std::max(right, p.point.x());
        bottom = first ? p.point.y() : std::min(bottom, p.point.y());
        top = first ? p.point.y() : std::max(top, p.point.y());
        first = false;
    }
    const double spacing = std::max(right - left, top - bottom) / std::sqrt(std::max(1.0, double(n)));
    return std::isfinite(spacing) && spacing > 0 ? std::max(std::min(typical, spacing), 2 * reach) : typical;
}

} // namespace

QList<QPointF> findThinPlaces(const QList<GeometryNode> &points, const SegmentList &segments, double tolerance,
                              qint64 *pairsExamined, const std::function<bool()> &stopped)
{
    QList<QPointF> places;
    qint64 examined = 0;
    if (pairsExamined)
        *pairsExamined = 0;
    auto stopping = [&] {
        if (!stopped || !stopped())
            return false;
        if (pairsExamined)
            *pairsExamined = examined;
        return true;
    };
    const int n = points.size();
    if (!(tolerance > 0) || !std::isfinite(tolerance) || n == 0)
        return places;
    const double apart = 0.1 * tolerance, reach = 2 * tolerance;

    // Points at the very same place are one: only the first of them goes
    // into the grid and is searched from.
    PointClusters clusters(n);
    QVector<int> byPlace;
    byPlace.reserve(n);
    for (int i = 0; i < n; ++i)
        if (isFinitePoint(points.at(i).point))
            byPlace.append(i);
    std::stable_sort(byPlace.begin(), byPlace.end(), [&](int a, int b) {
        const QPointF p = points.at(a).point, q = points.at(b).point;
        return p.x() < q.x() || (p.x() == q.x() && p.y() < q.y());
    });
    QVector<bool> repeated(n, false);
    for (int k = 1; k < byPlace.size(); ++k)
        if (points.at(byPlace[k]).point == points.at(byPlace[k - 1]).point) {
            clusters.unite(byPlace[k], byPlace[k - 1]);
            repeated[std::max(byPlace[k], byPlace[k - 1])] = true;
        }

    // The point searches reach no further than `reach`: cells of twice that
    // look at no more than four cells, however the points crowd.
    const double segmentCell = cellSizeFor(points, segments, reach);
    SpatialGrid pointGrid;
    pointGrid.reset(2 * reach);
    for (int i = 0; i < n; ++i)
        if (isFinitePoint(points.at(i).point) && !repeated[i])
            pointGrid.insert(i, points.at(i).point.x(), points.at(i).point.y(), points.at(i).point.x(),
                             points.at(i).point.y());

    // The points of the drawing and how many segment ends meet at each.
    for (int i = 0; i < n; ++i) {
        if (stopping())
            return places;
        const QPointF p = points.at(i).point;
        if (!isFinitePoint(p) || repeated[i])
            continue;
        for (int k : pointGrid.query(p.x() - apart, p.y() - apart, p.x() + apart, p.y() + apart)) {
            ++examined;
            if (k != i && pointDistance(p, points.at(k).point) <= apart)
                clusters.unite(i, k);
        }
    }
    QHash<int, int> ends;
    for (const QSharedPointer<Segment> &s : segments)
        for (qint64 node : {s->node0, s->node1})
            if (node >= 0 && node < n)
                ++ends[clusters.find(int(node))];
    auto isCorner = [&](int i) { return ends.value(clusters.find(i)) >= 2; };

    QSet<QPair<int, int>> seen;
    auto add = [&](int a, int b, const QPointF &where) {
        const QPair<int, int> key(std::min(a, b), std::max(a, b));
        if (places.size() >= kMaxPlaces || seen.contains(key))
            return;
        seen.insert(key);
        places.append(where);
    };

    // Two corners close together.
    for (int i = 0; i < n && places.size() < kMaxPlaces; ++i) {
        if (stopping())
            return places;
        const QPointF p = points.at(i).point;
        if (!isFinitePoint(p) || repeated[i] || !isCorner(i))
            continue;
        for (int k : pointGrid.query(p.x() - reach, p.y() - reach, p.x() + reach, p.y() + reach)) {
            ++examined;
            if (k <= i || clusters.find(k) == clusters.find(i) || !isCorner(k))
                continue;
            const double d = pointDistance(p, points.at(k).point);
            if (d > apart && d <= reach)
                add(clusters.find(i), clusters.find(k), (p + points.at(k).point) / 2);
        }
    }

    // A corner close beside a segment of another outline (a segment between
    // two corners, so that it bounds regions on both sides).
    // Boxes a few cells long along the segments.
    const double piece = kCoverCells * segmentCell;
    QVector<int> ids;
    QVector<QVector<SegmentCoverTree::Box>> covers;
    for (int id = 0; id < segments.size(); ++id) {
        const Segment &s = *segments.at(id);
        // Only a segment between two corners is looked at.
        if (s.node0 < 0 || s.node0 >= n || s.node1 < 0 || s.node1 >= n || !isCorner(int(s.node0))
            || !isCorner(int(s.node1)))
            continue;
        ids.append(id);
        if (s.type == Segment::Arc)
            covers.append(SegmentCoverTree::arcCover(static_cast<const ArcSegment &>(s), reach, piece));
        else
            covers.append(SegmentCoverTree::lineCover(points.at(int(s.node0)).point, points.at(int(s.node1)).point,
                                                      reach, piece));
    }
    SegmentCoverTree segmentTree;
    segmentTree.load(ids, covers);
    for (int i = 0; i < n && places.size() < kMaxPlaces; ++i) {
        if (stopping())
            return places;
        const QPointF p = points.at(i).point;
        if (!isFinitePoint(p) || !isCorner(i) || clusters.find(i) != i)
            continue;
        for (int id : segmentTree.query({SegmentCoverTree::Box{p.x(), p.y(), p.x(), p.y()}})) {
            ++examined;
            const Segment &s = *segments.at(id);
            const int a = clusters.find(int(s.node0)), b = clusters.find(int(s.node1));
            if (a == i || b == i || !isCorner(a) || !isCorner(b))
                continue;
            const double d = distanceBeside(p, s, points);
            if (d > apart && d <= reach && pointDistance(p, points.at(a).point) > reach
                && pointDistance(p, points.at(b).point) > reach)
                add(i, -1 - id, p);
        }
    }
    if (pairsExamined)
        *pairsExamined = examined;
    return places;
}
