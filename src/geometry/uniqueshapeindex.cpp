#include "geometry/uniqueshapeindex.h"

#include "geometry/jsarc.h"

#include <cmath>

namespace {
constexpr double kCell = 1e-3;
constexpr double kCellLimit = 4e18;

// Point that every shape equal to the given one lies within 1e-5 of.
QPointF anchorOf(const JsShape &shape)
{
    if (shape.type() == JsShape::Arc)
        return static_cast<const JsArc &>(shape).center();
    return shape.p1();
}

bool cellOf(const QPointF &p, UniqueShapeIndex::Cell &cell)
{
    const double x = std::floor(p.x() / kCell), y = std::floor(p.y() / kCell);
    if (!std::isfinite(x) || !std::isfinite(y) || std::abs(x) > kCellLimit || std::abs(y) > kCellLimit)
        return false;
    cell = {qint64(x), qint64(y)};
    return true;
}
} // namespace

uint qHash(const UniqueShapeIndex::Cell &cell, uint seed = 0)
{
    return ::qHash(qMakePair(cell.x, cell.y), seed);
}

UniqueShapeIndex::UniqueShapeIndex(JsShapePtrList &list)
    : m_list(list)
{
    for (int i = 0; i < m_list.size(); ++i)
        index(i);
}

void UniqueShapeIndex::index(int i)
{
    Cell c;
    if (m_list.at(i) && cellOf(anchorOf(*m_list.at(i)), c))
        m_grid[c].append(i);
    else
        m_loose.append(i);
}

bool UniqueShapeIndex::contains(const QSharedPointer<JsShape> &shape) const
{
    if (!shape)
        return false;
    Cell c;
    if (cellOf(anchorOf(*shape), c)) {
        for (qint64 dx = -1; dx <= 1; ++dx)
            for (qint64 dy = -1; dy <= 1; ++dy) {
                const auto it = m_grid.constFind(Cell{c.x + dx, c.y + dy});
                if (it == m_grid.constEnd())
                    continue;
                for (int i : it.value())
                    if (shapesEqual(m_list.at(i), shape))
                        return true;
            }
    }
    for (int i : m_loose)
        if (m_list.at(i) && shapesEqual(m_list.at(i), shape))
            return true;
    return false;
}

void UniqueShapeIndex::append(const QSharedPointer<JsShape> &shape)
{
    if (!shape || contains(shape))
        return;
    m_list.append(shape);
    index(m_list.size() - 1);
}

void UniqueShapeIndex::append(const JsShapePtrList &shapes)
{
    for (const QSharedPointer<JsShape> &shape : shapes)
        append(shape);
}
