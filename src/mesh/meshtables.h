#pragma once

// The mesh as plain tables, in the triangulation's own orders, for code that
// must not see the triangulation library (the MAT export, the tests).

#include "mesh/cdtfwd.h"

#include <QPair>
#include <QPointF>
#include <QVector>

#include <array>

struct MeshTables
{
    // The finite vertices in storage order: a vertex's number is its index.
    QVector<QPointF> points;
    QVector<int> levels;
    // The faces of the domain in face order, each by its three vertex numbers
    // (counter-clockwise).
    QVector<std::array<int, 3>> triangles;
    // Every constrained edge once, in the constrained-edge order: the face's
    // vertex ccw(i) first, then cw(i).
    QVector<QPair<int, int>> constrainedEdges;
};

MeshTables meshTables(const CDT &cdt);
