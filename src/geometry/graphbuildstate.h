#pragma once

#include "geometry/segmentcovertree.h"
#include "geometry/segment.h"

#include <QSharedPointer>
#include <QVector>

#include <vector>

class GeometryGenerator;

// Working state of one graph build: the segments under stable ids (a removed
// segment leaves an empty slot, so ascending ids are the list order), the
// segments at every node, and trees over the node points and over boxes along
// the segments (a long segment is kept as a chain of boxes a few times the
// spacing of the drawing's points), which stay quick however the graph
// crowds as it is split.
class GraphBuildState
{
public:
    explicit GraphBuildState(GeometryGenerator *generator);

    // Sizes the indices for the generator's current nodes and empties the state.
    void configure();
    // configure(), then takes the generator's nodes and segments as the graph.
    void load();
    // Writes the live segments back to the generator, in list order.
    void store();

    int append(const QSharedPointer<Segment> &segment);
    void remove(int id);
    const QSharedPointer<Segment> &at(int id) const { return m_segments[size_t(id)]; }
    bool isLive(int id) const { return !m_segments[size_t(id)].isNull(); }

    void addNode(qint64 index);
    // Live segment ids with an end at the node, ascending.
    QVector<int> segmentsAt(qint64 node) const;
    // Node indices whose points lie in the box, ascending.
    QVector<int> nodesIn(double left, double bottom, double right, double top) const;
    // Live segment ids whose boxes may hold the point, ascending.
    QVector<int> segmentsThrough(const QPointF &point) const;
    // The node indices, and the live segment ids other than the segment's
    // own, that may lie within `margin` of the segment, ascending.  For a
    // long segment: those near the boxes along it, not all those in its box.
    QVector<int> nodesAlong(const Segment &segment, double margin) const;
    QVector<int> segmentsAlong(const Segment &segment, double margin) const;
    // Re-attaches a segment whose end nodes changed.
    void relink(int id, qint64 oldNode0, qint64 oldNode1);

private:
    // Boxes along the segment, grown by the margin: one for a short one.
    QVector<SegmentCoverTree::Box> coverOf(const Segment &segment, double margin) const;

    GeometryGenerator *m_generator;
    std::vector<QSharedPointer<Segment>> m_segments;
    QVector<QVector<int>> m_atNode;
    SegmentCoverTree m_nodeTree;
    SegmentCoverTree m_segmentTree;
    // The size of the boxes along long segments.
    double m_cell = 0;
};
