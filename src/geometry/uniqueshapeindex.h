#pragma once

#include "geometry/jsshapeptrlist.h"

#include <QHash>
#include <QVector>

#include <array>

// An index over a shape list that finds an equal shape (shapesEqual) in about
// constant time.  The list grows through the index, which keeps itself up to
// date, so appending many batches to one list costs close to linear time.
// The list must outlive the index and change only through it meanwhile.
class UniqueShapeIndex
{
public:
    explicit UniqueShapeIndex(JsShapePtrList &list);

    bool contains(const QSharedPointer<JsShape> &shape) const;
    // Appends the shape unless it is null or an equal one is in the list.
    void append(const QSharedPointer<JsShape> &shape);
    // append for every shape in order (duplicates inside shapes collapse too).
    void append(const JsShapePtrList &shapes);
    // Pairs of shapes compared so far: about one per appended shape however
    // many shapes share an end point, a centre or a start angle.
    qint64 comparisons() const { return m_comparisons; }
    // Cells looked up so far: one per shape asked about, two or more for the
    // few shapes with a value near the border of a cell.
    qint64 cellLookups() const { return m_cellLookups; }

    // The values shapesEqual compares, each within 1e-5: a line's two end
    // points, an arc's angles, radius and centre; the kind tells lines, and
    // arcs of either direction, apart.
    struct Key
    {
        int kind = 0;
        int size = 0;
        std::array<double, 5> values{};
    };
    // A cell of the grid over those values; a value too large for a cell
    // number is equal only to itself and stands for itself (its bits).
    struct Cell
    {
        int kind = 0;
        int large = 0; // one bit per value that stands for itself
        std::array<qint64, 5> at{};
        bool operator==(const Cell &o) const { return kind == o.kind && large == o.large && at == o.at; }
    };
    struct Exact
    {
        int kind = 0;
        std::array<quint64, 5> bits{};
        bool operator==(const Exact &o) const { return kind == o.kind && bits == o.bits; }
    };

private:
    void index(int i, const Key &key);
    bool visitCells(const Key &key, int dimension, Cell &cell, const QSharedPointer<JsShape> &shape) const;

    JsShapePtrList &m_list;
    // Shapes equal within 1e-5 in every compared value lie in the same or a
    // neighbouring cell of every value.  Each cell heads a chain of the
    // shapes in it (m_next); shapes with a value that is not finite are equal
    // to none and left out.
    QHash<Cell, int> m_heads;
    QVector<int> m_shape;
    QVector<int> m_next;
    mutable qint64 m_comparisons = 0;
    mutable qint64 m_cellLookups = 0;
};
