// Finding the closed regions of the segment graph: chains, face walks, region
// items, their order and numbers, and the free segments.
#include "geometry/geometrygenerator.h"

#include "geometry/arcsegment.h"
#include "geometry/geometryutils.h"
#include "geometry/integerhash.h"
#include "geometry/linesegment.h"
#include "geometry/polarpoint.h"
#include "geometry/segmentsides.h"
#include "geometry/subdomain.h"
#include "base/concurrency.h"

#include <QDebug>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// A graph segment by its type and end nodes, either way round.
struct SegmentEnds
{
    // Segments of different type between the same two nodes stay distinct: a line and an arc
    // joining nodes 3 and 7 have unequal keys.
    qint32 type;
    // The smaller node index goes here, so a segment from 7 to 3 and one from 3 to 7 both give low
    // 3 and high 7.
    qint64 low;
    qint64 high;
    bool operator==(const SegmentEnds &o) const { return type == o.type && low == o.low && high == o.high; }
};

uint qHash(const SegmentEnds &key, uint seed)
{
    return hashIntegers(key.type, key.low, key.high, seed);
}
// Tangent directions closer than this (degrees) count as one direction; the
// curvature then decides the order.
constexpr double kSameDirection = 1e-9;

// Measures by which regionOrder ranks one contour. The centroid's angle and radius are held as
// integers in millionths, so they compare exactly and rounding noise between replicated regions
// drops out: 45.0000004 degrees becomes 45000000.
struct RegionKey
{
    double area = 0;
    double perimeter = 0;
    qint64 angle = 0;
    qint64 radius = 0;
    // Index of the contour in the list it came from. Being unique, it settles ties, so the final
    // order does not depend on the sort algorithm.
    int order = 0;
};

// Region order: largest area first (largest perimeter first among zero areas);
// regions of equal size (within rounding, as replicated slots and poles are)
// follow their centroid counter-clockwise from +x, then outwards.
QVector<int> regionOrder(const QVector<RegionKey> &keys)
{
    QVector<int> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    auto zero = [&](int i) { return std::abs(keys[i].area) <= kFuzzyZero; };
    auto size = [&](int i) { return zero(i) ? keys[i].perimeter : keys[i].area; };
    // Sizes are compared exactly here, because a tolerant comparison is not transitive and would
    // break the sort. The tolerance comes in afterwards, when neighbours in the sorted list are
    // grouped.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        if (zero(a) != zero(b))
            return !zero(a);
        return size(a) > size(b);
    });
    auto geometric = [&](int a, int b) {
        if (keys[a].angle != keys[b].angle)
            return keys[a].angle < keys[b].angle;
        if (keys[a].radius != keys[b].radius)
            return keys[a].radius < keys[b].radius;
        return keys[a].order < keys[b].order;
    };
    int begin = 0;
    // Cuts the sorted list into runs of equal size and reorders each run by position. The loop
    // goes one step past the end so that the last run is closed too; an empty list skips it.
    for (int i = 1; i <= order.size(); ++i) {
        // The tolerance is relative with a small absolute floor. Areas 100 and 99.99999999 differ
        // by 1e-8, below the limit of about 1e-7, and share a run; 100 and 99 are split. The zero
        // test comes first because a perimeter must not be compared with an area.
        const bool split = i == order.size() || zero(order[i]) != zero(order[i - 1])
            || std::abs(size(order[i]) - size(order[i - 1]))
                > 1e-9 * std::max(std::abs(size(order[i])), std::abs(size(order[i - 1]))) + 1e-12;
        if (split) {
            std::sort(order.begin() + begin, order.begin() + i, geometric);
            begin = i;
        }
    }
    return order;
}
} // namespace

GeometryData GeometryGenerator::generate(const JsShapePtrList &shapes, double tolerance, bool resolveHoles,
                                         bool mergeNodesOnly)
{
    setShapes(shapes, tolerance, mergeNodesOnly);
    subdomains = buildSubdomains();
    // Regions finished before the stop are dropped as well, and makeData then empties the rest, so
    // a stopped run yields no partial result.
    if (m_stopped)
        subdomains.clear();
    return makeData(resolveHoles && !m_stopped);
}

GeometryData GeometryGenerator::generateSegments(const JsShapePtrList &shapes, const double &tolerance)
{
    setShapes(shapes, tolerance, false);
    GeometryData data;
    data.tolerance = this->tolerance;
    data.nodes = nodes;
    data.segments = segments;
    // Regions left from an earlier run would not belong to the new segments.
    subdomains.clear();
    return data;
}

GeometryData GeometryGenerator::makeData(bool resolveHoles)
{
    GeometryData data;
    data.tolerance = tolerance;
    data.nodes = nodes;
    data.segments = segments;
    data.subdomains = subdomains;
    // This call also fills freeSegments, so it must precede the copy in the next statement. It
    // reads the regions in subdomains, so it must run before they are cleared, and it counts them
    // as they were before holes are resolved.
    data.freeNodes = findFreeSegments();
    data.freeSegments = freeSegments;
    if (resolveHoles)
        data.subdomains = findSubdomains(this, data.nodes, data.tolerance, subdomains);
    subdomains.clear();
    if (m_stopped) {
        // Cancelled while the holes were resolved.
        data.nodes.clear();
        data.segments.clear();
        data.subdomains.clear();
        data.freeNodes.clear();
        data.freeSegments.clear();
    }
    return data;
}

// Collects the segments that bound no region into freeSegments and returns the points of their
// loose ends, ordered by node index.
QList<QPointF> GeometryGenerator::findFreeSegments()
{
    markSegmentsHidden(segments, false);
    // Every boundary segment of a region takes one graph segment of the same
    // type and nodes out of the free list, the first ones in list order.
    auto keyOf = [](const Segment &s) {
        return SegmentEnds{s.type, std::min(s.node0, s.node1), std::max(s.node0, s.node1)};
    };
    // Counts boundary uses per key instead of noting mere presence, because several arcs can join
    // the same two nodes. A region made of two half circles counts its key twice and so takes both
    // arcs. A segment between two regions is also counted twice; the surplus is simply left over.
    QHash<SegmentEnds, int> bounding;
    for (const QSharedPointer<Subdomain> &region : qAsConst(subdomains))
        for (const QSharedPointer<Segment> &s : region->segments())
            ++bounding[keyOf(*s)];
    freeSegments.clear();
    for (const QSharedPointer<Segment> &s : qAsConst(segments)) {
        auto it = bounding.find(keyOf(*s));
        if (it != bounding.end() && it.value() > 0) {
            --it.value();
            continue;
        }
        freeSegments.append(s);
    }
    QList<qint64> ends;
    QSet<qint64> seen;
    for (const QSharedPointer<Segment> &s : qAsConst(freeSegments))
        for (qint64 node : {s->node0, s->node1}) {
            if (seen.contains(node))
                continue;
            seen.insert(node);
            // All graph segments at the node count, not just the free ones, so a free segment that
            // ends on a region's boundary reports no loose end there.
            if (segmentsAtNode(node).size() < 2)
                ends.append(node);
        }
    std::sort(ends.begin(), ends.end());
    QList<QPointF> points;
    for (qint64 node : qAsConst(ends))
        points.append(nodePoint(node));
    return points;
}

qint64 GeometryGenerator::halfEdgeTarget(const HalfEdge &h) const
{
    const Segment &s = *segments.at(h.index);
    return h.forward ? s.node1 : s.node0;
}

// Gives the direction in which a segment leaves one of its ends, plus a signed curvature to
// separate segments that leave along the same tangent.
GeometryGenerator::DirectedKey GeometryGenerator::directedKey(const Segment &segment, bool fromStart) const
{
    DirectedKey key;
    const qint64 from = fromStart ? segment.node0 : segment.node1;
    const qint64 to = fromStart ? segment.node1 : segment.node0;
    if (segment.type == Segment::Arc) {
        const ArcSegment &arc = static_cast<const ArcSegment &>(segment);
        const bool leavesCcw = fromStart ? arc.ccw : !arc.ccw;
        // The tangent is perpendicular to the radius. A counter-clockwise arc of radius 2 starting
        // at angle 0 leaves at 90 degrees with curvature 0.5; taken from its other end it runs
        // clockwise, so the tangent is the radial angle minus 90 and the curvature is -0.5.
        const double radial = directionAngle(arc.center, nodePoint(from));
        key.angle = normalizeAngle(radial + (leavesCcw ? 90.0 : -90.0));
        key.curvature = arc.radius != 0 ? (leavesCcw ? 1.0 : -1.0) / std::abs(arc.radius) : 0.0;
    } else {
        key.angle = directionAngle(nodePoint(from), nodePoint(to));
    }
    // Angles just short of a full turn fold to 0. The grouping in sortCounterClockwise compares
    // neighbours without wrapping round, so 359.9999999999 and 0 would otherwise land at opposite
    // ends of the list.
    if (key.angle >= 360.0 - kSameDirection)
        key.angle = 0.0;
    return key;
}

void GeometryGenerator::sortCounterClockwise(QVector<DirectedKey> &keys)
{
    // Angles are compared exactly to keep this a valid ordering. Index and direction break ties,
    // which makes the result repeatable.
    std::sort(keys.begin(), keys.end(), [](const DirectedKey &a, const DirectedKey &b) {
        if (a.angle != b.angle)
            return a.angle < b.angle;
        return a.edge.index < b.edge.index || (a.edge.index == b.edge.index && a.edge.forward && !b.edge.forward);
    });
    // Half-edges leaving in one direction: the one bending left lies further
    // counter-clockwise.
    int begin = 0;
    // Closes a run when the gap to the previous angle exceeds the tolerance, or at the end of the
    // list. Inside a run curvature ascends, so a right bend of -0.5 comes before a left bend of
    // 0.25.
    for (int i = 1; i <= keys.size(); ++i) {
        if (i < keys.size() && keys[i].angle - keys[i - 1].angle <= kSameDirection)
            continue;
        if (i - begin > 1)
            std::stable_sort(keys.begin() + begin, keys.begin() + i,
                             [](const DirectedKey &a, const DirectedKey &b) { return a.curvature < b.curvature; });
        begin = i;
    }
}

// An empty m_active means no pruning is in force and every segment at the node counts, as it does
// after buildSubdomains has cleared it.
QVector<int> GeometryGenerator::activeSegmentsAt(qint64 node) const
{
    QVector<int> result;
    for (int i : segmentsAtNode(node))
        if (m_active.isEmpty() || m_active[i])
            result.append(i);
    return result;
}

// Builds, for each node, the counter-clockwise list of half-edges leaving it, and the place of
// each half-edge in its list. Directions are read from the segments as they stand, so the result
// is stale once a segment is reversed.
GeometryGenerator::AngularOrder GeometryGenerator::angularOrder() const
{
    AngularOrder order;
    order.atNode.resize(nodes.size());
    // Half-edge slots are 2 * index for forward and 2 * index + 1 for backward. Those of inactive
    // segments keep -1, which nextHalfEdge treats as a dead walk.
    order.position = QVector<int>(2 * segments.size(), -1);
    const QVector<QList<int>> &index = adjacency();
    for (int node = 0; node < nodes.size() && node < index.size(); ++node) {
        QVector<DirectedKey> keys;
        for (int i : index[node]) {
            if (!m_active.isEmpty() && !m_active[i])
                continue;
            const Segment &s = *segments.at(i);
            if (s.node0 == node) {
                DirectedKey k = directedKey(s, true);
                k.edge = HalfEdge{i, true};
                keys.append(k);
            }
            // This is not an alternative to the test above: a segment that starts and ends at the
            // same node leaves it twice, once in each direction.
            if (s.node1 == node) {
                DirectedKey k = directedKey(s, false);
                k.edge = HalfEdge{i, false};
                keys.append(k);
            }
        }
        sortCounterClockwise(keys);
        QVector<HalfEdge> &list = order.atNode[node];
        for (const DirectedKey &k : qAsConst(keys)) {
            // The list size before the append is the place the half-edge is about to take.
            order.position[2 * k.edge.index + (k.edge.forward ? 0 : 1)] = list.size();
            list.append(k.edge);
        }
    }
    return order;
}

// Continues a face walk at the node where the incoming half-edge arrives: it looks up the reverse
// half-edge, which leaves that node, and takes its neighbour in the angular order. An unplaced
// half-edge gives a default HalfEdge, which walkFace recognises by its negative index.
GeometryGenerator::HalfEdge GeometryGenerator::nextHalfEdge(const HalfEdge &incoming, int side,
                                                            const AngularOrder &order) const
{
    const qint64 node = halfEdgeTarget(incoming);
    const HalfEdge back{incoming.index, !incoming.forward};
    const int pos = order.position.value(2 * back.index + (back.forward ? 0 : 1), -1);
    if (node < 0 || node >= order.atNode.size() || pos < 0)
        return HalfEdge();
    const QVector<HalfEdge> &around = order.atNode[int(node)];
    // Adding n before the modulo wraps the first place to the last: with n 3 and pos 0, side -1
    // picks 2. If the way back is the only half-edge here, it is its own neighbour and the walk
    // turns round.
    const int n = around.size();
    // The clockwise neighbour of the way back is the sharpest left turn, the
    // counter-clockwise one the sharpest right turn.
    return side < 0 ? around[(pos - 1 + n) % n] : around[(pos + 1) % n];
}

QVector<GeometryGenerator::HalfEdge> GeometryGenerator::walkFace(const HalfEdge &start, int side,
                                                                 const AngularOrder &order) const
{
    QVector<HalfEdge> cycle;
    HalfEdge current = start;
    // The graph has only 2 * segments.size() half-edges, so a longer walk has missed its start and
    // would never end. Failure returns an empty cycle, not a partial one.
    const int limit = 2 * segments.size() + 1;
    do {
        cycle.append(current);
        current = nextHalfEdge(current, side, order);
        if (current.index < 0 || cycle.size() > limit) {
            qCritical() << "Error: next segment is null, branch is break !!!";
            return {};
        }
    } while (!(current == start));
    return cycle;
}

// Works on a clone because one segment can border two faces that run along it in opposite
// directions; reversing the graph's own segment would also invalidate the half-edges already
// computed.
QSharedPointer<Segment> GeometryGenerator::orientedCopy(const HalfEdge &h) const
{
    QSharedPointer<Segment> copy(segments.at(h.index)->clone());
    if (!h.forward)
        copy->reverse();
    return copy;
}

QVector<bool> GeometryGenerator::activeSegments() const
{
    // The 2-core of the graph: segments with an end that no other segment
    // reaches are pruned, repeatedly, so that dangling trees bound nothing.
    const int n = segments.size();
    QVector<bool> active(n, true);
    const QVector<QList<int>> &index = adjacency();
    QVector<int> degree(index.size(), 0);
    for (int node = 0; node < index.size(); ++node)
        degree[node] = index[node].size();
    // Work list of nodes with a single remaining segment. For a square with a two-segment tail,
    // the tail's tip is queued first; removing its segment drops the next node from 2 to 1 and
    // queues it; the corner then falls from 3 to 2 and pruning stops.
    QVector<int> queue;
    for (int node = 0; node < index.size(); ++node)
        if (degree[node] == 1)
            queue.append(node);
    while (!queue.isEmpty()) {
        const int node = queue.takeLast();
        // The degree may have fallen since the node was queued. When one segment joins two
        // otherwise bare nodes, both are queued, and handling the first leaves the second at 0.
        if (degree[node] != 1)
            continue;
        for (int i : index[node]) {
            if (!active[i])
                continue;
            active[i] = false;
            for (qint64 end : {segments.at(i)->node0, segments.at(i)->node1}) {
                if (end < 0)
                    continue;
                if (--degree[int(end)] == 1)
                    queue.append(int(end));
            }
            // A degree of 1 means only one active segment remained, so there is nothing more to
            // look for at this node.
            break;
        }
    }
    return active;
}

int GeometryGenerator::indexOf(const Segment *segment) const
{
    for (int i = 0; i < segments.size(); ++i)
        if (segments.at(i).data() == segment)
            return i;
    return -1;
}

// Collects the run of segments through start, extending both ways until a fork, a dead end or
// closure. It reverses graph segments in place so that each one's node1 is the next one's node0;
// anything that depends on segment direction must therefore be computed afterwards.
QVector<int> GeometryGenerator::chainIndices(int start)
{
    QVector<int> forward{start};
    QVector<int> backward;
    QSet<int> members{start};
    // Returns the one other active segment at a node, or -1 if there is none or more than one,
    // which is where a chain ends.
    auto single = [this](qint64 node, int except) {
        int found = -1;
        for (int i : activeSegmentsAt(node)) {
            if (i == except)
                continue;
            if (found >= 0)
                return -1;
            found = i;
        }
        return found;
    };
    // Forward from node1 of the last segment.
    for (;;) {
        const Segment &last = *segments.at(forward.last());
        const qint64 node = last.node1;
        // The chain has come back to its own first node, so it is closed and must not run into
        // itself.
        if (node == segments.at(backward.isEmpty() ? forward.first() : backward.last())->node0)
            break;
        const int next = single(node, forward.last());
        if (next < 0 || members.contains(next))
            break;
        if (segments.at(next)->node0 != node)
            segments.at(next)->reverse();
        forward.append(next);
        members.insert(next);
    }
    // Backward from node0 of the first segment.
    for (;;) {
        const int front = backward.isEmpty() ? forward.first() : backward.last();
        const qint64 node = segments.at(front)->node0;
        // After a ring was closed by the forward pass, this holds at once and nothing is added
        // backward.
        if (node == segments.at(forward.last())->node1)
            break;
        const int previous = single(node, front);
        if (previous < 0 || members.contains(previous))
            break;
        if (segments.at(previous)->node1 != node)
            segments.at(previous)->reverse();
        backward.append(previous);
        members.insert(previous);
    }
    // The backward part was gathered from start outwards, so it is emitted in reverse: forward 5,
    // 6 and backward 4, 3 give 3, 4, 5, 6.
    QVector<int> chain;
    chain.reserve(forward.size() + backward.size());
    for (int i = backward.size() - 1; i >= 0; --i)
        chain.append(backward[i]);
    chain += forward;
    return chain;
}

// Returns the graph's own segments, not copies, and chainIndices may have reversed some of them. A
// segment that is not in the graph forms a chain of its own, and null gives an empty list.
SegmentList GeometryGenerator::walkChain(QSharedPointer<Segment> segment)
{
    SegmentList chain;
    const int start = segment ? indexOf(segment.data()) : -1;
    if (start < 0) {
        if (segment)
            chain.append(segment);
        return chain;
    }
    for (int i : chainIndices(start))
        chain.append(segments.at(i));
    return chain;
}

// Picks the segment that continues from the incoming one's node1, turning it to start there. At a
// fork walkSide decides: -1 takes the sharpest left turn, other values the sharpest right. Both
// choices are cached under the incoming segment's node pair, so a later call with the other side
// needs no sorting.
QSharedPointer<Segment> GeometryGenerator::nextSegment(QSharedPointer<Segment> incoming)
{
    if (!incoming)
        return {};
    const qint64 node = incoming->node1;
    const int own = indexOf(incoming.data());
    QVector<DirectedKey> keys;
    int candidates = 0;
    for (int i : activeSegmentsAt(node)) {
        if (i == own)
            continue;
        const Segment &s = *segments.at(i);
        ++candidates;
        for (bool fromStart : {true, false}) {
            if ((fromStart ? s.node0 : s.node1) != node)
                continue;
            DirectedKey k = directedKey(s, fromStart);
            k.edge = HalfEdge{i, fromStart};
            keys.append(k);
        }
    }
    if (candidates == 0) {
        qCritical() << "Error: branch is break";
        return {};
    }
    auto oriented = [node](const QSharedPointer<Segment> &s) {
        if (s->node0 != node)
            s->reverse();
        return s;
    };
    // Segments are counted here, not keys, so a lone segment with both ends at this node still
    // counts as a single way on.
    if (candidates == 1)
        return oriented(segments.at(keys.first().edge.index));
    BranchChoice &choice = branchCache[qMakePair(incoming->node0, incoming->node1)];
    if (walkSide == -1 && choice.left)
        return oriented(choice.left);
    if (walkSide != -1 && choice.right)
        return oriented(choice.right);
    // The way back along the incoming segment takes its place among the others.
    DirectedKey back = directedKey(*incoming, false);
    // Index -1 marks the way back, since no graph segment has it; the search below relies on
    // finding it after the sort.
    back.edge = HalfEdge{-1, true};
    keys.append(back);
    sortCounterClockwise(keys);
    int pos = 0;
    while (keys[pos].edge.index != -1)
        ++pos;
    const int n = keys.size();
    const QSharedPointer<Segment> left = segments.at(keys[(pos - 1 + n) % n].edge.index);
    const QSharedPointer<Segment> right = segments.at(keys[(pos + 1) % n].edge.index);
    if (left == right) {
        qCritical() << "Error: left segment == right segment";
        return {};
    }
    choice.left = left;
    choice.right = right;
    return oriented(walkSide == -1 ? left : right);
}

// Returns the face beside the segment as oriented copies, leaving the graph unchanged. A null or
// unknown segment, or a broken walk, gives an empty list.
SegmentList GeometryGenerator::walkContour(QSharedPointer<Segment> segment)
{
    SegmentList contour;
    const int start = segment ? indexOf(segment.data()) : -1;
    if (start < 0)
        return contour;
    const AngularOrder order = angularOrder();
    for (const HalfEdge &h : walkFace(HalfEdge{start, true}, walkSide == -1 ? -1 : 1, order))
        contour.append(orientedCopy(h));
    return contour;
}

// Prunes dangling segments, joins the rest into chains, turns the chains into closed contours,
// then measures and orders these to create the regions. The member state used on the way
// (branchCache, walkSide, m_active) is reset on both exits.
SubdomainList GeometryGenerator::buildSubdomains()
{
    branchCache.clear();
    for (const QSharedPointer<Segment> &s : qAsConst(segments)) {
        s->hidden = false;
        s->pass = 0;
        s->processed = false;
    }
    const int n = segments.size();
    // Must be set before the chains are built, because activeSegmentsAt and angularOrder both
    // filter by it: a dangling branch would otherwise look like a fork and split a chain.
    m_active = activeSegments();

    // Chains: maximal runs through nodes where exactly two segments meet.
    QList<QVector<int>> chains;
    QVector<bool> chained(n, false);
    for (int i = 0; i < n; ++i) {
        if (stopping())
            break;
        if (!m_active[i] || chained[i])
            continue;
        const QVector<int> chain = chainIndices(i);
        for (int k : chain)
            chained[k] = true;
        chains.append(chain);
    }

    // Contours: a closed chain is one by itself; from an open chain the faces on
    // both of its sides are walked, each face once.
    struct Contour
    {
        SegmentList segments;
        // Set for contours found by a face walk. Only their orientation can reveal an outside
        // face; a chain that is closed by itself is not tested.
        bool walked = false;
        bool outer = false;
    };
    QVector<Contour> contours;
    // Computed only after all chains exist, since chainIndices can reverse segments and so swap
    // the meaning of forward and backward.
    const AngularOrder order = angularOrder();
    QVector<bool> visited(2 * n, false);
    for (const QVector<int> &chain : qAsConst(chains)) {
        if (stopping())
            break;
        SegmentList list;
        for (int i : chain)
            list.append(segments.at(i));
        if (list.isClosed()) {
            contours.append(Contour{cloneSegments(list), false, false});
            for (int i : chain)
                segments.at(i)->processed = true;
            continue;
        }
        for (int side : {-1, 1}) {
            walkSide = side;
            // The face on the right of the chain is the face on the left of its reverse.
            const HalfEdge start{chain.first(), side < 0};
            // Another chain of the same face may already have led the walk through this half-edge;
            // without the test the face would become a region more than once.
            if (visited[2 * start.index + (start.forward ? 0 : 1)])
                continue;
            const QVector<HalfEdge> cycle = walkFace(start, -1, order);
            if (cycle.isEmpty())
                continue;
            Contour contour;
            contour.walked = true;
            for (const HalfEdge &h : cycle) {
                visited[2 * h.index + (h.forward ? 0 : 1)] = true;
                contour.segments.append(orientedCopy(h));
            }
            contours.append(contour);
        }
        for (int i : chain)
            segments.at(i)->processed = true;
    }

    if (m_stopped) {
        branchCache.clear();
        walkSide = 1;
        m_active.clear();
        return {};
    }

    // Paths and measures of every contour, in parallel; the items in order.
    const int count = contours.size();
    // The results are sized beforehand and each iteration writes only its own index, so the
    // parallel loop needs no lock and its outcome does not depend on scheduling.
    QVector<QPainterPath> paths(count);
    QVector<RegionKey> keys(count);
    Concurrency::parallel_for(0, count, [&](int i) {
        Contour &c = contours[i];
        // The contour's points serve its orientation and, unless it turns
        // round, its path.
        const QVector<QPointF> points = contourPointVector(c.segments);
        // A face walked with the sharpest left turns runs counter-clockwise
        // unless it is the outside of its drawing.
        if (c.walked)
            c.outer = signedPolygonArea(points) < 0;
        bool reversed = false, simple = false;
        c.segments = orient(c.segments, true, points, &reversed, &simple);
        // The points follow the contour as it was before orient, so after a reversal the path is
        // built from the turned segments instead.
        if (reversed || c.segments.isEmpty())
            paths[i] = contourPath(c.segments);
        else
            paths[i] = simple ? simplePolygonPath(points) : pathThrough(points);
        const PolarPoint centroid(pathCentroid(paths[i]));
        keys[i].area = pathArea(paths[i]);
        keys[i].perimeter = paths[i].length();
        // Rounding can reach a full turn: 359.9999999 degrees becomes 360000000, and the modulo
        // brings it to 0, beside the other centroids on the +x axis.
        keys[i].angle = qint64(std::llround(normalizeAngle(centroid.angle) * 1e6)) % qint64(360000000);
        // The cap keeps the product at 1e18 or less, which fits a qint64.
        keys[i].radius = qint64(std::llround(std::min(centroid.radius, 1e12) * 1e6));
        keys[i].order = i;
    });
    SubdomainList result;
    for (int i : regionOrder(keys)) {
        QSharedPointer<Subdomain> region = Subdomain::create(0, contours[i].segments, paths[i]);
        region->setOuterContour(contours[i].outer);
        result.append(region);
    }
    // Numbers follow the region order from 1 without gaps, because regions that are not selectable
    // do not use one up.
    int id = 0;
    for (const QSharedPointer<Subdomain> &region : qAsConst(result))
        if (region->flags() & QGraphicsItem::ItemIsSelectable)
            region->setId(++id);

    branchCache.clear();
    walkSide = 1;
    m_active.clear();
    return result;
}
