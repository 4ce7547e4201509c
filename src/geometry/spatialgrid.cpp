#include "geometry/spatialgrid.h"

#include "geometry/integerhash.h"

#include <algorithm>
#include <cmath>

namespace {
// Boxes over more cells than this are kept in the list every query returns.
constexpr qint64 kMaxCellsPerItem = 4096;
constexpr double kCellLimit = 1e15;
} // namespace

uint qHash(const SpatialGrid::Cell &cell, uint seed)
{
    return hashIntegers(cell.x, cell.y, 0, seed);
}

double SpatialGrid::typicalCellSize(std::vector<double> &extents, double minimum)
{
    double cell = 0;
    if (!extents.empty()) {
        const auto middle = extents.begin() + std::ptrdiff_t(extents.size() / 2);
        std::nth_element(extents.begin(), middle, extents.end());
        cell = *middle;
    }
    return std::isfinite(cell) ? std::max(cell, minimum) : minimum;
}

void SpatialGrid::reset(double cellSize)
{
    m_cell = cellSize > 0 && std::isfinite(cellSize) ? cellSize : 1.0;
    m_cells.clear();
    m_everywhere.clear();
    m_stamp.clear();
    m_query = 0;
}

bool SpatialGrid::cellRange(double left, double bottom, double right, double top, Cell &from, Cell &to) const
{
    const double x0 = std::floor(left / m_cell), y0 = std::floor(bottom / m_cell);
    const double x1 = std::floor(right / m_cell), y1 = std::floor(top / m_cell);
    for (double v : {x0, y0, x1, y1})
        if (!std::isfinite(v) || std::abs(v) > kCellLimit)
            return false;
    from = {qint64(std::min(x0, x1)), qint64(std::min(y0, y1))};
    to = {qint64(std::max(x0, x1)), qint64(std::max(y0, y1))};
    return true;
}

void SpatialGrid::insert(int id, double left, double bottom, double right, double top)
{
    if (id >= m_stamp.size())
        m_stamp.resize(std::max(id + 1, int(m_stamp.size() * 2)));
    Cell from, to;
    if (!cellRange(left, bottom, right, top, from, to)
        || (to.x - from.x + 1) * (to.y - from.y + 1) > kMaxCellsPerItem) {
        m_everywhere.append(id);
        return;
    }
    for (qint64 x = from.x; x <= to.x; ++x)
        for (qint64 y = from.y; y <= to.y; ++y)
            m_cells[Cell{x, y}].append(id);
}

QVector<int> SpatialGrid::query(double left, double bottom, double right, double top) const
{
    QVector<int> result;
    ++m_query;
    if (m_query == 0) {
        std::fill(m_stamp.begin(), m_stamp.end(), 0u);
        m_query = 1;
    }
    auto take = [&](int id) {
        if (m_stamp[id] != m_query) {
            m_stamp[id] = m_query;
            result.append(id);
        }
    };
    for (int id : m_everywhere)
        take(id);
    Cell from, to;
    if (!cellRange(left, bottom, right, top, from, to)) {
        for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it)
            for (int id : it.value())
                take(id);
    } else if (double(to.x - from.x + 1) * double(to.y - from.y + 1) > double(m_cells.size())) {
        for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it) {
            const Cell &c = it.key();
            if (c.x >= from.x && c.x <= to.x && c.y >= from.y && c.y <= to.y)
                for (int id : it.value())
                    take(id);
        }
    } else {
        for (qint64 x = from.x; x <= to.x; ++x)
            for (qint64 y = from.y; y <= to.y; ++y) {
                const auto it = m_cells.constFind(Cell{x, y});
                if (it != m_cells.constEnd())
                    for (int id : it.value())
                        take(id);
            }
    }
    std::sort(result.begin(), result.end());
    return result;
}

QVector<int> SpatialGrid::queryPoint(double x, double y) const
{
    QVector<int> result = m_everywhere;
    Cell from, to;
    if (cellRange(x, y, x, y, from, to)) {
        const auto it = m_cells.constFind(from);
        if (it != m_cells.constEnd())
            result += it.value();
    }
    std::sort(result.begin(), result.end());
    return result;
}
