#include "mesh/vertexwindowindex.h"

#include "mesh/cdt.h"

#include "geometry/geometryutils.h"
#include "geometry/jsarc.h"
#include "geometry/polarpoint.h"
#include "mesh/meshshapes.h"

#include <QRectF>

#include <algorithm>
#include <cmath>

namespace {
// Vertices per cell on average.
constexpr double kVerticesPerCell = 2.0;

bool inAngles(double a1, double a2, double angle)
{
    return a1 < a2 ? fuzzyInRange(a1, angle, a2) : (fuzzyInRange(a1, angle, 360.0) || fuzzyInRange(0.0, angle, a2));
}

// The box of the window's points about the arc's centre, with a margin that
// covers the fuzzy comparisons of the window (and the snapping of angles
// within 1e-5 degrees of 0); empty when the window has no finite box.
QRectF windowBox(const JsArc &arc, double inner, double margin)
{
    const QPointF c = arc.center();
    const double r = arc.radius();
    const double a1 = arc.angle1();
    const double a2 = arc.angle2();
    double x0 = c.x(), x1 = c.x(), y0 = c.y(), y1 = c.y();
    bool any = false;
    auto add = [&](const QPointF &p) {
        if (!any) {
            x0 = x1 = p.x();
            y0 = y1 = p.y();
            any = true;
        }
        x0 = std::min(x0, p.x());
        x1 = std::max(x1, p.x());
        y0 = std::min(y0, p.y());
        y1 = std::max(y1, p.y());
    };
    const double low = std::max(inner, 0.0);
    for (double radius : {low, r})
        for (double a : {a1, a2})
            add(c + polarToPoint(radius, a));
    // The outermost points where the angles cross an axis; angles outside a
    // turn stand for any angle.
    const bool plain = a1 >= 0 && a1 <= 360 && a2 >= 0 && a2 <= 360;
    for (double axis : {0.0, 90.0, 180.0, 270.0, 360.0}) {
        if (!plain || (a1 < a2 ? axis >= a1 && axis <= a2 : axis >= a1 || axis <= a2))
            add(c + polarToPoint(r, axis));
    }
    if (inner <= margin)
        add(c);
    const QRectF box(QPointF(x0 - margin, y0 - margin), QPointF(x1 + margin, y1 + margin));
    if (!std::isfinite(box.left()) || !std::isfinite(box.right()) || !std::isfinite(box.top())
        || !std::isfinite(box.bottom()))
        return QRectF();
    return box;
}
} // namespace

VertexWindowIndex::VertexWindowIndex(const CDT &cdt)
{
    const std::size_t n = cdt.number_of_vertices();
    std::vector<Entry> entries;
    entries.reserve(n);
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    for (auto v = cdt.finite_vertices_begin(); v != cdt.finite_vertices_end(); ++v) {
        const QPointF p = CDT::toQPointF(v->point());
        if (entries.empty()) {
            x0 = x1 = p.x();
            y0 = y1 = p.y();
        }
        x0 = std::min(x0, p.x());
        x1 = std::max(x1, p.x());
        y0 = std::min(y0, p.y());
        y1 = std::max(y1, p.y());
        entries.push_back(Entry{p, int(entries.size())});
    }
    if (entries.empty())
        return;
    // Square cells where the extent allows, about kVerticesPerCell vertices each.
    const double width = std::max(x1 - x0, 0.0), height = std::max(y1 - y0, 0.0);
    const double cells = std::max(1.0, double(entries.size()) / kVerticesPerCell);
    const double side = width > 0 && height > 0 ? std::sqrt(width * height / cells) : std::max(width, height) / cells;
    m_columns = side > 0 && width > 0 ? int(std::clamp(std::ceil(width / side), 1.0, cells)) : 1;
    m_rows = side > 0 && height > 0 ? int(std::clamp(std::ceil(height / side), 1.0, cells)) : 1;
    m_x0 = x0;
    m_y0 = y0;
    m_cellWidth = width > 0 ? width / m_columns : 1.0;
    m_cellHeight = height > 0 ? height / m_rows : 1.0;

    // Counting sort into the cells, each cell in vertex order.
    const std::size_t cellCount = std::size_t(m_columns) * std::size_t(m_rows);
    m_cellStart.assign(cellCount + 1, 0);
    std::vector<int> cellOf(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const int c = cellRow(entries[i].point.y()) * m_columns + cellColumn(entries[i].point.x());
        cellOf[i] = c;
        ++m_cellStart[std::size_t(c) + 1];
    }
    for (std::size_t c = 0; c < cellCount; ++c)
        m_cellStart[c + 1] += m_cellStart[c];
    std::vector<int> next(m_cellStart.begin(), m_cellStart.end() - 1);
    m_entries.resize(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
        m_entries[std::size_t(next[std::size_t(cellOf[i])]++)] = entries[i];
}

int VertexWindowIndex::cellColumn(double x) const
{
    const double c = std::floor((x - m_x0) / m_cellWidth);
    return c <= 0 ? 0 : c >= m_columns - 1 ? m_columns - 1 : int(c);
}

int VertexWindowIndex::cellRow(double y) const
{
    const double r = std::floor((y - m_y0) / m_cellHeight);
    return r <= 0 ? 0 : r >= m_rows - 1 ? m_rows - 1 : int(r);
}

void VertexWindowIndex::consider(const Entry &e, const JsArc &arc, double inner, std::vector<const Entry *> &found)
{
    const PolarPoint polar(e.point - arc.center());
    if (inAngles(arc.angle1(), arc.angle2(), polar.angle) && fuzzyInRange(inner, polar.radius, arc.radius()))
        found.push_back(&e);
}

QList<WindowVertex> VertexWindowIndex::verticesInPolarWindow(const JsArc &arc, double factor) const
{
    const double r = arc.radius();
    const double inner = (1.0 - 3.0 * factor) * r;
    std::vector<const Entry *> found;
    const QPointF c = arc.center();
    const double margin = 1e-6 * std::max({1.0, std::abs(r), std::abs(c.x()), std::abs(c.y())});
    const QRectF box = m_entries.empty() ? QRectF() : windowBox(arc, inner, margin);
    if (box.isNull()) {
        // No finite window: every vertex is tested.
        for (const Entry &e : m_entries)
            consider(e, arc, inner, found);
    } else {
        const int c0 = cellColumn(box.left()), c1 = cellColumn(box.right());
        const int r0 = cellRow(box.top()), r1 = cellRow(box.bottom());
        for (int row = r0; row <= r1; ++row) {
            for (int column = c0; column <= c1; ++column) {
                // Only cells that reach the band between the two radii.
                const double left = m_x0 + column * m_cellWidth, right = left + m_cellWidth;
                const double bottom = m_y0 + row * m_cellHeight, top = bottom + m_cellHeight;
                const double nearX = std::max({left - c.x(), 0.0, c.x() - right});
                const double nearY = std::max({bottom - c.y(), 0.0, c.y() - top});
                const double farX = std::max(std::abs(left - c.x()), std::abs(right - c.x()));
                const double farY = std::max(std::abs(bottom - c.y()), std::abs(top - c.y()));
                if (std::hypot(nearX, nearY) > r + margin || std::hypot(farX, farY) < inner - margin)
                    continue;
                const std::size_t cell = std::size_t(row) * std::size_t(m_columns) + std::size_t(column);
                for (int i = m_cellStart[cell]; i < m_cellStart[cell + 1]; ++i)
                    consider(m_entries[std::size_t(i)], arc, inner, found);
            }
        }
    }
    std::sort(found.begin(), found.end(), [](const Entry *a, const Entry *b) { return a->order < b->order; });
    QList<WindowVertex> window;
    window.reserve(int(found.size()));
    for (const Entry *e : found) {
        const double radius = PolarPoint(e->point - c).radius;
        window.append(WindowVertex{e->point, std::abs(radius - r) <= 1e-6});
    }
    return window;
}
