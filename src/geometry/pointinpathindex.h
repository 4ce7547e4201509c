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
    // Up to this many bytes, each band holds copies of its edges (the quickest
    // to scan); beyond, the numbers of its edges.
    static constexpr qint64 DefaultCopyLimit = 4 << 20;

    PointInPathIndex() = default;
    explicit PointInPathIndex(const QPainterPath &path, qint64 copyLimit = DefaultCopyLimit);

    bool contains(const QPointF &point) const;

private:
    // An edge that is not horizontal, its ends ordered by y, with its change
    // of x per unit of y; dir is +1 when the path runs upwards along it, -1
    // when downwards.
    struct Edge
    {
        double x1;
        double y1;
        double y2;
        double slope;
        int dir;
    };

    int bandOf(double y) const;

    QPainterPath m_path;
    bool m_polygonal = false;
    QRectF m_rect;
    double m_bottom = 0;
    double m_bandHeight = 1;
    int m_bandCount = 0;
    // The edges of band b are m_edges[m_bandStart[b] .. m_bandStart[b + 1]),
    // or, when m_bandEdges is filled, m_edges at the numbers
    // m_bandEdges[m_bandStart[b] .. m_bandStart[b + 1]).
    QVector<int> m_bandStart;
    QVector<int> m_bandEdges;
    QVector<Edge> m_edges;
};
