#pragma once

// The vertices of a triangulation bucketed in a uniform grid, for the
// searches of the arc interpolation: each search looks at the cells along
// the arc's band instead of at every vertex.  A snapshot: the index does not
// follow later changes of the triangulation.

#include "mesh/cdtfwd.h"

#include <QList>
#include <QPointF>

#include <vector>

class JsArc;
struct WindowVertex;

class VertexWindowIndex
{
public:
    explicit VertexWindowIndex(const CDT &cdt);

    // The vertices at the angles of the arc (about its centre) and radii from
    // (1 - 3 factor) R to R, in the triangulation's vertex order.
    QList<WindowVertex> verticesInPolarWindow(const JsArc &arc, double factor) const;

private:
    struct Entry
    {
        QPointF point;
        int order = 0; // position in the triangulation's vertex order
    };

    int cellColumn(double x) const;
    int cellRow(double y) const;
    // Appends the entry when it lies in the window.
    static void consider(const Entry &e, const JsArc &arc, double inner, std::vector<const Entry *> &found);

    std::vector<Entry> m_entries;     // grouped by cell
    std::vector<int> m_cellStart;     // m_entries of cell c: [m_cellStart[c], m_cellStart[c + 1])
    double m_x0 = 0, m_y0 = 0;
    double m_cellWidth = 1, m_cellHeight = 1;
    int m_columns = 0, m_rows = 0;
};
