/*
 * Finds the ids of boxes that may meet a queried box or point, using a hash table of square cells.
 * Each occupied slot heads a chain of entries, linked by index, with the ids entered in that cell.
 * Boxes that cover too many cells or lie too far out go to a list that joins every answer. Answers
 * are candidates sharing a cell, sorted by id, and the caller must still test for real overlap.
 * query() writes the shared stamps although it is const, so one grid must not run it in several
 * threads at once.
 */
#include "geometry/spatialgrid.h"

#include "geometry/integerhash.h"

#include <algorithm>
#include <cmath>

namespace {
// Boxes over more cells than this are kept in the list every query returns.
constexpr qint64 kMaxCellsPerItem = 4096;
constexpr double kGridCellLimit = 1e15;
} // namespace

// Returns the cell's slot, or the empty one where it belongs. The table must not be empty, and its
// size must be a power of two for the mask to work; free slots end the search.
size_t SpatialGrid::slotOf(const Cell &cell) const
{
    // Linear probing in a table at most half full.
    const size_t mask = m_slots.size() - 1;
    size_t i = hashIntegers(cell.x, cell.y, 0, 0) & mask;
    while (m_slots[i].head >= 0 && (m_slots[i].cell.x != cell.x || m_slots[i].cell.y != cell.y))
        i = (i + 1) & mask;
    return i;
}

// Only the slots move. Chains stay valid because the heads are indices into m_entries.
void SpatialGrid::grow()
{
    std::vector<Slot> old(std::max<size_t>(64, m_slots.size() * 2), Slot{{0, 0}, -1});
    old.swap(m_slots);
    for (const Slot &slot : old)
        if (slot.head >= 0)
            m_slots[slotOf(slot.cell)] = slot;
}

// Takes the median, so a few huge boxes do not coarsen the grid: 1, 9, 2, 4 gives 4. The caller's
// list is left reordered.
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
    m_slots.clear();
    m_entries.clear();
    m_cellCount = 0;
    m_everywhere.clear();
    m_stamp.clear();
    m_query = 0;
}

// With cells of size 2, the range 3 to 7 covers cells 1 to 3. The limit keeps the conversion to
// qint64 in range; swapped sides are put in order.
bool SpatialGrid::cellRange(double left, double bottom, double right, double top, Cell &from, Cell &to) const
{
    const double x0 = std::floor(left / m_cell), y0 = std::floor(bottom / m_cell);
    const double x1 = std::floor(right / m_cell), y1 = std::floor(top / m_cell);
    for (double v : {x0, y0, x1, y1})
        if (!std::isfinite(v) || std::abs(v) > kGridCellLimit)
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
        for (qint64 y = from.y; y <= to.y; ++y) {
            // Must come before the slot reference is taken, since growing moves the slots. A table
            // of 64 grows before a 33rd cell is added.
            if (2 * (m_cellCount + 1) > m_slots.size())
                grow();
            Slot &slot = m_slots[slotOf(Cell{x, y})];
            if (slot.head < 0) {
                slot.cell = Cell{x, y};
                ++m_cellCount;
            }
            m_entries.push_back(Entry{id, slot.head});
            slot.head = int(m_entries.size() - 1);
        }
}

QVector<int> SpatialGrid::query(double left, double bottom, double right, double top) const
{
    QVector<int> result;
    ++m_query;
    // After the counter wraps, old stamps could match again, so they are cleared; 0 is left to
    // mean "not met yet".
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
        for (const Slot &slot : m_slots)
            takeCell(slot, take);
    } else if (double(to.x - from.x + 1) * double(to.y - from.y + 1) > double(m_cellCount)) {
        // The range has more cells than are occupied, so going through the table is cheaper than
        // looking up each cell.
        for (const Slot &slot : m_slots) {
            const Cell &c = slot.cell;
            if (slot.head >= 0 && c.x >= from.x && c.x <= to.x && c.y >= from.y && c.y <= to.y)
                takeCell(slot, take);
        }
    } else if (m_cellCount > 0) {
        for (qint64 x = from.x; x <= to.x; ++x)
            for (qint64 y = from.y; y <= to.y; ++y)
                takeCell(m_slots[slotOf(Cell{x, y})], take);
    }
    std::sort(result.begin(), result.end());
    return result;
}

// A box is entered once per cell, so a single cell needs no stamps, provided each id was inserted
// once. A finite point beyond the cell limit needs only m_everywhere, as a box around it was
// refused by cellRange too.
QVector<int> SpatialGrid::queryPoint(double x, double y) const
{
    QVector<int> result = m_everywhere;
    Cell from, to;
    if (m_cellCount > 0 && cellRange(x, y, x, y, from, to)) {
        const Slot &slot = m_slots[slotOf(from)];
        for (int e = slot.head; e >= 0; e = m_entries[size_t(e)].next)
            result.append(m_entries[size_t(e)].id);
    }
    std::sort(result.begin(), result.end());
    return result;
}
