#pragma once

#include <QPainterPath>
#include <QRectF>
#include <QVector>

// Answers QPainterPath::contains for one path without walking every element:
// the edges of a polygonal path are sorted into horizontal bands, so that a
// test looks only at the edges that cross the point's height.  The answer is
// the one QPainterPath::contains gives, edge rule and fill rule included; a path
// with curves is handed to QPainterPath::contains as it is.  Built once, then
// read-only and safe to query from several threads at once.
class PointInPathIndex
{
public:
    PointInPathIndex() = default;
    explicit PointInPathIndex(const QPainterPath &path);

    bool contains(const QPointF &point) const;

private:
    // An edge that is not horizontal, its ends ordered by y; dir is +1 when
    // the path runs upwards along it, -1 when downwards.
    struct Edge
    {
        double x1;
        double y1;
        double x2;
        double y2;
        int dir;
    };

    int bandOf(double y) const;

    QPainterPath m_path;
    bool m_polygonal = false;
    QRectF m_rect;
    double m_bottom = 0;
    double m_bandHeight = 1;
    int m_bandCount = 0;
    // The edges of band b are m_edges at the numbers
    // m_bandEdges[m_bandStart[b] .. m_bandStart[b + 1]).
    QVector<int> m_bandStart;
    QVector<int> m_bandEdges;
    QVector<Edge> m_edges;
};
