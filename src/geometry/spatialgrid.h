#pragma once

#include <QVector>

#include <vector>

// A uniform grid over axis-aligned boxes, for finding the nodes near a point and
// the segments near a box without scanning every one.  Items are identified by
// non-negative integers; queries return them ascending and once each.
class SpatialGrid
{
public:
    // Empties the grid and sets the cell size (a non-positive size gives 1).
    void reset(double cellSize);
    // Registers the item in every cell its box overlaps; boxes that are not
    // finite or span too many cells are returned by every query instead.
    void insert(int id, double left, double bottom, double right, double top);
    // The items whose cells overlap the box, ascending.
    QVector<int> query(double left, double bottom, double right, double top) const;
    // The items whose cells hold the point, ascending; safe to call from several
    // threads at once while nothing is inserted.
    QVector<int> queryPoint(double x, double y) const;
    double cellSize() const { return m_cell; }

    // A cell size for items of the given extents: the median extent, so that
    // an item spans a few cells and a cell holds a few items whether they are
    // scattered or crowd along a curve; never below `minimum`.  The extents
    // are reordered.
    static double typicalCellSize(std::vector<double> &extents, double minimum);

private:
    struct Cell
    {
        qint64 x;
        qint64 y;
    };
    // A cell that holds items: the newest of its entries, which chain to
    // the older ones; -1 marks a free slot.
    struct Slot
    {
        Cell cell;
        int head;
    };
    struct Entry
    {
        int id;
        int next;
    };

    bool cellRange(double left, double bottom, double right, double top, Cell &from, Cell &to) const;
    // The slot of the cell, or of the free one where it would go.
    size_t slotOf(const Cell &cell) const;
    void grow();
    template<typename Take>
    void takeCell(const Slot &slot, Take &take) const
    {
        for (int e = slot.head; e >= 0; e = m_entries[size_t(e)].next)
            take(m_entries[size_t(e)].id);
    }

    double m_cell = 1.0;
    // The cells in one open-addressed table and their items in one array:
    // a grid of a million cells is two allocations, not two per cell, which
    // the allocator answered more and more slowly as they grew in number.
    std::vector<Slot> m_slots;
    std::vector<Entry> m_entries;
    size_t m_cellCount = 0;
    QVector<int> m_everywhere;
    mutable QVector<quint32> m_stamp;
    mutable quint32 m_query = 0;
};
