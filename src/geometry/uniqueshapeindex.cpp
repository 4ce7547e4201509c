#include "geometry/uniqueshapeindex.h"

#include "geometry/integerhash.h"
#include "geometry/jsarc.h"

#include <cmath>

namespace {
constexpr double kCell = 1e-3;
constexpr double kIndexCellLimit = 4e18;

// Cell of a shape: every shape equal to it lies in the same or a neighbouring
// cell.  A line is placed by its first point; an arc by its centre and its
// start angle, as most arcs of a machine (bore, tooth tips, rotor surface)
// have the origin for centre and differ only in their angles.
bool cellOf(const JsShape &shape, UniqueShapeIndex::Cell &cell)
{
    const bool arc = shape.type() == JsShape::Arc;
    const QPointF p = arc ? static_cast<const JsArc &>(shape).center() : shape.p1();
    const double x = std::floor(p.x() / kCell), y = std::floor(p.y() / kCell);
    const double z = arc ? std::floor(static_cast<const JsArc &>(shape).angle1() / kCell) : 0.0;
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z) || std::abs(x) > kIndexCellLimit
        || std::abs(y) > kIndexCellLimit || std::abs(z) > kIndexCellLimit)
        return false;
    cell = {qint64(x), qint64(y), qint64(z)};
    return true;
}
} // namespace

uint qHash(const UniqueShapeIndex::Cell &cell, uint seed = 0)
{
    return hashIntegers(cell.x, cell.y, cell.z, seed);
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
    if (m_list.at(i) && cellOf(*m_list.at(i), c))
        m_grid[c].append(i);
    else
        m_loose.append(i);
}

bool UniqueShapeIndex::contains(const QSharedPointer<JsShape> &shape) const
{
    if (!shape)
        return false;
    Cell c;
    if (cellOf(*shape, c)) {
        // Lines all lie in the layer z = 0.
        const qint64 dzLimit = shape->type() == JsShape::Arc ? 1 : 0;
        for (qint64 dx = -1; dx <= 1; ++dx)
            for (qint64 dy = -1; dy <= 1; ++dy)
                for (qint64 dz = -dzLimit; dz <= dzLimit; ++dz) {
                    const auto it = m_grid.constFind(Cell{c.x + dx, c.y + dy, c.z + dz});
                    if (it == m_grid.constEnd())
                        continue;
                    for (int i : it.value()) {
                        ++m_comparisons;
                        if (shapesEqual(m_list.at(i), shape))
                            return true;
                    }
                }
    }
    for (int i : m_loose) {
        ++m_comparisons;
        if (m_list.at(i) && shapesEqual(m_list.at(i), shape))
            return true;
    }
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
