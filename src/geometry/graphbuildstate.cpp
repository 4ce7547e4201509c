/*
 * Holds a segment graph while it is being built: one slot per segment id, a list of ids for every
 * node, and two box trees, over the nodes and over the segments. load() takes the generator's
 * graph in, append(), remove(), relink() and addNode() keep the structures in step as it changes,
 * and store() hands the remaining segments back. The spatial queries compare boxes only, so their
 * results are candidates that still need an exact test. configure() comes before any insertion,
 * since it sets the box size and empties everything.
 */
#include "geometry/graphbuildstate.h"

#include "geometry/arcsegment.h"
#include "geometry/geometrygenerator.h"

#include <algorithm>
#include <cmath>

namespace {
// The boxes along a long segment are about this many times the mean spacing
// of the drawing's points.
constexpr double kCoverSpacings = 4;
} // namespace

GraphBuildState::GraphBuildState(GeometryGenerator *generator) : m_generator(generator)
{
}

void GraphBuildState::configure()
{
    // Boxes along long segments of a few times the mean spacing of the
    // graph's points, and never smaller than the node search radius.
    double left = 0, right = 0, bottom = 0, top = 0;
    // The first finite point seeds all four bounds; starting from 0 would stretch the extent to
    // the origin for a drawing that lies far from it.
    bool first = true;
    for (const GeometryNode &n : qAsConst(m_generator->nodes)) {
        const QPointF p = n.point;
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
            continue;
        if (first) {
            left = right = p.x();
            bottom = top = p.y();
            first = false;
        }
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        bottom = std::min(bottom, p.y());
        top = std::max(top, p.y());
    }
    const double extent = std::max(right - left, top - bottom);
    const int count = std::max(m_generator->nodes.size(), m_generator->segments.size());
    // Evenly spread points lie about extent / sqrt(count) apart: 100 nodes over 50 mm give 5, and
    // m_cell becomes 20 unless 8 * tolerance is larger.
    double cell = count > 0 ? extent / std::sqrt(double(count)) : 1.0;
    cell = std::max(cell, 8 * m_generator->tolerance);
    // Reached when the points coincide and the tolerance adds nothing; the box size has to stay
    // positive.
    if (!(cell > 0))
        cell = std::max(1.0, extent);
    m_cell = kCoverSpacings * cell;
    m_nodeTree.clear();
    m_segmentTree.clear();
    m_segments.clear();
    m_atNode.clear();
}

void GraphBuildState::load()
{
    configure();
    for (int i = 0; i < m_generator->nodes.size(); ++i)
        addNode(i);
    // The slots were just emptied, so the ids given out here equal the positions in this list.
    const SegmentList segments = m_generator->segments;
    for (const QSharedPointer<Segment> &s : segments)
        append(s);
}

void GraphBuildState::store()
{
    SegmentList list;
    list.reserve(int(m_segments.size()));
    for (const QSharedPointer<Segment> &s : m_segments)
        if (s)
            list.append(s);
    m_generator->segments = list;
}

int GraphBuildState::append(const QSharedPointer<Segment> &segment)
{
    // The id is the slot index and is not reused, because remove() empties a slot without closing
    // the gap.
    const int id = int(m_segments.size());
    m_segments.push_back(segment);
    for (qint64 node : {segment->node0, segment->node1}) {
        if (node < 0)
            continue;
        if (node >= m_atNode.size())
            m_atNode.resize(int(node) + 1);
        QVector<int> &list = m_atNode[int(node)];
        // A segment with both ends at one node is entered once. The new id is the largest so far,
        // so checking the last entry is enough and the list stays ascending.
        if (list.isEmpty() || list.last() != id)
            list.append(id);
    }
    // The stored boxes already carry the margin, which lets segmentsThrough() ask with a bare
    // point.
    m_segmentTree.insert(id, coverOf(*segment, 2 * m_generator->tolerance));
    return id;
}

void GraphBuildState::remove(int id)
{
    // Removing an id twice does nothing. The ends are read from the segment, so they must be the
    // ones it is listed under; after changing them, call relink() first.
    const QSharedPointer<Segment> segment = m_segments[size_t(id)];
    if (!segment)
        return;
    for (qint64 node : {segment->node0, segment->node1})
        if (node >= 0 && node < m_atNode.size())
            m_atNode[int(node)].removeOne(id);
    m_segmentTree.remove(id);
    m_segments[size_t(id)].reset();
}

// Call this after node0 and node1 were changed, passing the former ends, which the segment no
// longer knows. The id must be live. Only the node lists change; the segment tree keeps the boxes
// made in append().
void GraphBuildState::relink(int id, qint64 oldNode0, qint64 oldNode1)
{
    for (qint64 node : {oldNode0, oldNode1})
        if (node >= 0 && node < m_atNode.size())
            m_atNode[int(node)].removeOne(id);
    const QSharedPointer<Segment> &segment = m_segments[size_t(id)];
    for (qint64 node : {segment->node0, segment->node1}) {
        if (node < 0)
            continue;
        if (node >= m_atNode.size())
            m_atNode.resize(int(node) + 1);
        QVector<int> &list = m_atNode[int(node)];
        if (!list.contains(id)) {
            list.append(id);
            // An old id may join a list that holds newer ones: 6 added to {4, 9} must give {4, 6,
            // 9}.
            std::sort(list.begin(), list.end());
        }
    }
}

void GraphBuildState::addNode(qint64 index)
{
    const QPointF p = m_generator->nodes.at(int(index)).point;
    // A node is a box of zero size, so the point must already be in the generator's list.
    m_nodeTree.insert(int(index), {SegmentCoverTree::Box{p.x(), p.y(), p.x(), p.y()}});
    if (index >= m_atNode.size())
        m_atNode.resize(int(index) + 1);
}

QVector<int> GraphBuildState::segmentsAt(qint64 node) const
{
    if (node < 0 || node >= m_atNode.size())
        return {};
    // The caller gets a copy and may remove or relink segments while walking it.
    return m_atNode[int(node)];
}

QVector<int> GraphBuildState::nodesIn(double left, double bottom, double right, double top) const
{
    return m_nodeTree.query({SegmentCoverTree::Box{left, bottom, right, top}});
}

QVector<SegmentCoverTree::Box> GraphBuildState::coverOf(const Segment &segment, double margin) const
{
    if (segment.type == Segment::Arc)
        return SegmentCoverTree::arcCover(static_cast<const ArcSegment &>(segment), margin, m_cell);
    return SegmentCoverTree::lineCover(m_generator->nodePoint(segment.node0), m_generator->nodePoint(segment.node1),
                                       margin, m_cell);
}

QVector<int> GraphBuildState::nodesAlong(const Segment &segment, double margin) const
{
    return m_nodeTree.query(coverOf(segment, margin));
}

QVector<int> GraphBuildState::segmentsAlong(const Segment &segment, double margin) const
{
    QVector<int> ids = m_segmentTree.query(coverOf(segment, margin));
    // The segment is recognised by its address, so an equal one under another id is still
    // reported.
    ids.erase(std::remove_if(ids.begin(), ids.end(),
                             [&](int id) { return !isLive(id) || m_segments[size_t(id)].data() == &segment; }),
              ids.end());
    return ids;
}

QVector<int> GraphBuildState::segmentsThrough(const QPointF &point) const
{
    QVector<int> ids = m_segmentTree.query({SegmentCoverTree::Box{point.x(), point.y(), point.x(), point.y()}});
    ids.erase(std::remove_if(ids.begin(), ids.end(), [this](int id) { return !isLive(id); }), ids.end());
    return ids;
}
