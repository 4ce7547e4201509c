#include "geometry/pointinpathindex.h"

#include <algorithm>
#include <cmath>

namespace {
// More bands than this buy nothing for the paths of a cross-section.
constexpr int kMaxBands = 1 << 16;
}

PointInPathIndex::PointInPathIndex(const QPainterPath &path, qint64 copyLimit)
    : m_path(path)
{
    const int count = path.elementCount();
    for (int i = 0; i < count; ++i)
        if (path.elementAt(i).isCurveTo())
            return; // curves: QPainterPath::contains answers
    m_polygonal = true;
    if (path.isEmpty())
        return;
    m_rect = path.controlPointRect();

    // The edges as QPainterPath::contains walks them: every subpath closed,
    // horizontal edges left out.
    QVector<Edge> edges;
    edges.reserve(count + 1);
    auto addEdge = [&edges](const QPointF &a, const QPointF &b) {
        if (qFuzzyCompare(a.y(), b.y()))
            return;
        if (b.y() < a.y())
            edges.append(Edge{b.x(), b.y(), a.y(), (a.x() - b.x()) / (a.y() - b.y()), -1});
        else
            edges.append(Edge{a.x(), a.y(), b.y(), (b.x() - a.x()) / (b.y() - a.y()), 1});
    };
    QPointF last;
    QPointF start;
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element &e = path.elementAt(i);
        if (e.isMoveTo()) {
            if (i > 0)
                addEdge(last, start);
            start = last = QPointF(e);
        } else {
            addEdge(last, QPointF(e));
            last = QPointF(e);
        }
    }
    if (last != start)
        addEdge(last, start);

    // About one band per edge, fewer where long edges would be listed in too
    // many bands.
    m_bottom = m_rect.top();
    const double height = m_rect.height();
    int bands = std::max(1, std::min(int(edges.size()), kMaxBands));
    const qint64 budget = 8 * qint64(edges.size()) + 64;
    for (;;) {
        m_bandCount = bands;
        m_bandHeight = height / bands;
        if (!(m_bandHeight > 0) || !std::isfinite(m_bandHeight)) {
            m_bandCount = 1;
            m_bandHeight = 1;
            break;
        }
        qint64 listed = 0;
        for (const Edge &edge : qAsConst(edges))
            listed += bandOf(edge.y2) - bandOf(edge.y1) + 1;
        if (listed <= budget || bands == 1)
            break;
        bands = std::max(1, bands / 2);
    }

    m_bandStart.fill(0, m_bandCount + 1);
    for (const Edge &edge : qAsConst(edges))
        for (int b = bandOf(edge.y1), last = bandOf(edge.y2); b <= last; ++b)
            ++m_bandStart[b + 1];
    for (int b = 0; b < m_bandCount; ++b)
        m_bandStart[b + 1] += m_bandStart[b];
    const qint64 listed = m_bandStart[m_bandCount];
    QVector<int> fill = m_bandStart;
    if (listed * qint64(sizeof(Edge)) <= copyLimit) {
        QVector<Edge> copies(static_cast<int>(listed));
        for (const Edge &edge : qAsConst(edges))
            for (int b = bandOf(edge.y1), last = bandOf(edge.y2); b <= last; ++b)
                copies[fill[b]++] = edge;
        m_edges = std::move(copies);
        return;
    }
    // Numbers, not copies, where long steep runs (the teeth of a large
    // machine at the top and bottom of its bore) would list an edge in
    // hundreds of bands: a number is a tenth of an edge's size.
    m_bandEdges.resize(int(listed));
    for (int i = 0; i < edges.size(); ++i)
        for (int b = bandOf(edges[i].y1), last = bandOf(edges[i].y2); b <= last; ++b)
            m_bandEdges[fill[b]++] = i;
    m_edges = std::move(edges);
}

int PointInPathIndex::bandOf(double y) const
{
    const double f = std::floor((y - m_bottom) / m_bandHeight);
    if (!(f >= 0))
        return 0;
    if (f >= m_bandCount - 1)
        return m_bandCount - 1;
    return int(f);
}

bool PointInPathIndex::contains(const QPointF &point) const
{
    if (!m_polygonal)
        return m_path.contains(point);
    if (m_edges.isEmpty())
        return false;
    if (!m_rect.contains(point))
        return false;
    const double y = point.y();
    const int band = bandOf(y);
    int winding = 0;
    const auto cross = [&](const Edge &e) {
        if (y >= e.y1 && y < e.y2 && e.x1 + e.slope * (y - e.y1) <= point.x())
            winding += e.dir;
    };
    const Edge *edges = m_edges.constData();
    const int begin = m_bandStart[band];
    const int end = m_bandStart[band + 1];
    if (m_bandEdges.isEmpty()) {
        for (int i = begin; i < end; ++i)
            cross(edges[i]);
    } else {
        const int *numbers = m_bandEdges.constData();
        for (int i = begin; i < end; ++i)
            cross(edges[numbers[i]]);
    }
    return m_path.fillRule() == Qt::WindingFill ? winding != 0 : (winding % 2) != 0;
}
