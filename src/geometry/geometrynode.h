#pragma once

#include <QPointF>

// A node of the geometry graph.  A removed node (dissolved by the merge pass)
// stays in the list so that indices keep their meaning.
struct GeometryNode
{
    GeometryNode() = default;
    GeometryNode(const QPointF &point, bool removed = false) : point(point), removed(removed) {}

    QPointF point;
    bool removed = false;
};
