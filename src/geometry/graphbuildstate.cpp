#include "geometry/graphbuildstate.h"

#include "geometry/arcsegment.h"
#include "geometry/geometrygenerator.h"

#include <algorithm>
#include <cmath>

namespace {
// Segments spanning more than this many cells of the point spacing go into
// the grid of long segments.
constexpr double kLongSegmentCells = 4;
} // namespace

GraphBuildState::GraphBuildState(GeometryGenerator *generator) : m_generator(generator)
{
}

void GraphBuildState::configure()
{
    // Cells of about the mean spacing of the graph's points, and never smaller
    // than the node search radius.
    double left = 0, right = 0, bottom = 0, top = 0;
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
    double cell = count > 0 ? extent / std::sqrt(double(count)) : 1.0;
    cell = std::max(cell, 8 * m_generator->tolerance);
    if (!(cell > 0))
        cell = std::max(1.0, extent);
    m_nodeGrid.reset(cell);
    m_segmentGrid.reset(cell);
    // Segments much longer than the spacing of the points (long arcs lying
    // upon each other) would each fill many such cells, and every search along
    // one would go through them all: they have a grid of cells about as large
    // as they are.
    m_longExtent = kLongSegmentCells * cell;
    std::vector<double> extents;
    for (const QSharedPointer<Segment> &s : qAsConst(m_generator->segments)) {
        double l, b, r, t;
        boxOf(*s, l, b, r, t);
        const double extent = std::max(r - l, t - b);
        if (extent > m_longExtent)
            extents.push_back(extent);
    }
    m_longSegmentGrid.reset(SpatialGrid::typicalCellSize(extents, m_longExtent));
    m_segments.clear();
    m_atNode.clear();
}

void GraphBuildState::load()
{
    configure();
    for (int i = 0; i < m_generator->nodes.size(); ++i)
        addNode(i);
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

void GraphBuildState::boxOf(const Segment &segment, double &left, double &bottom, double &right, double &top) const
{
    if (segment.type == Segment::Arc) {
        const QRectF box = static_cast<const ArcSegment &>(segment).boundingRect();
        left = box.left();
        right = box.right();
        bottom = box.top();
        top = box.bottom();
        return;
    }
    const QPointF a = m_generator->nodePoint(segment.node0), b = m_generator->nodePoint(segment.node1);
    left = std::min(a.x(), b.x());
    right = std::max(a.x(), b.x());
    bottom = std::min(a.y(), b.y());
    top = std::max(a.y(), b.y());
}

int GraphBuildState::append(const QSharedPointer<Segment> &segment)
{
    const int id = int(m_segments.size());
    m_segments.push_back(segment);
    for (qint64 node : {segment->node0, segment->node1}) {
        if (node < 0)
            continue;
        if (node >= m_atNode.size())
            m_atNode.resize(int(node) + 1);
        QVector<int> &list = m_atNode[int(node)];
        if (list.isEmpty() || list.last() != id)
            list.append(id);
    }
    const double m = 2 * m_generator->tolerance;
    double left, bottom, right, top;
    boxOf(*segment, left, bottom, right, top);
    SpatialGrid &grid = std::max(right - left, top - bottom) > m_longExtent ? m_longSegmentGrid : m_segmentGrid;
    grid.insert(id, left - m, bottom - m, right + m, top + m);
    return id;
}

void GraphBuildState::remove(int id)
{
    const QSharedPointer<Segment> segment = m_segments[size_t(id)];
    if (!segment)
        return;
    for (qint64 node : {segment->node0, segment->node1})
        if (node >= 0 && node < m_atNode.size())
            m_atNode[int(node)].removeOne(id);
    m_segments[size_t(id)].reset();
}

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
            std::sort(list.begin(), list.end());
        }
    }
}

void GraphBuildState::addNode(qint64 index)
{
    const QPointF p = m_generator->nodes.at(int(index)).point;
    m_nodeGrid.insert(int(index), p.x(), p.y(), p.x(), p.y());
    if (index >= m_atNode.size())
        m_atNode.resize(int(index) + 1);
}

QVector<int> GraphBuildState::segmentsAt(qint64 node) const
{
    if (node < 0 || node >= m_atNode.size())
        return {};
    return m_atNode[int(node)];
}

QVector<int> GraphBuildState::nodesIn(double left, double bottom, double right, double top) const
{
    return m_nodeGrid.query(left, bottom, right, top);
}

QVector<int> GraphBuildState::segmentsNear(double left, double bottom, double right, double top) const
{
    const QVector<int> shorter = m_segmentGrid.query(left, bottom, right, top);
    const QVector<int> longer = m_longSegmentGrid.query(left, bottom, right, top);
    QVector<int> ids(shorter.size() + longer.size());
    std::merge(shorter.begin(), shorter.end(), longer.begin(), longer.end(), ids.begin());
    ids.erase(std::remove_if(ids.begin(), ids.end(), [this](int id) { return !isLive(id); }), ids.end());
    return ids;
}
