#pragma once

#include "geometry/spatialgrid.h"
#include "geometry/segment.h"

#include <QSharedPointer>
#include <QVector>

#include <vector>

class GeometryGenerator;

// Working state of one graph build: the segments under stable ids (a removed
// segment leaves an empty slot, so ascending ids are the list order), the
// segments at every node, and grids over node points and segment boxes
// (long segments in a grid of their own).
class GraphBuildState
{
public:
    explicit GraphBuildState(GeometryGenerator *generator);

    // Sizes the grids for the generator's current nodes and empties the state.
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
    // Live segment ids whose boxes may overlap the box, ascending.
    QVector<int> segmentsNear(double left, double bottom, double right, double top) const;
    // Re-attaches a segment whose end nodes changed.
    void relink(int id, qint64 oldNode0, qint64 oldNode1);

private:
    void boxOf(const Segment &segment, double &left, double &bottom, double &right, double &top) const;

    GeometryGenerator *m_generator;
    std::vector<QSharedPointer<Segment>> m_segments;
    QVector<QVector<int>> m_atNode;
    SpatialGrid m_nodeGrid;
    SpatialGrid m_segmentGrid;
    // Segments longer than m_longExtent, in cells of their typical size.
    SpatialGrid m_longSegmentGrid;
    double m_longExtent = 0;
};
