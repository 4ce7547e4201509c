#pragma once

#include "geometry/jsshapeptrlist.h"

#include <QHash>
#include <QVector>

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
    // many shapes share a cell's neighbourhood in the plane.
    qint64 comparisons() const { return m_comparisons; }

    struct Cell
    {
        qint64 x;
        qint64 y;
        qint64 z;
        bool operator==(const Cell &o) const { return x == o.x && y == o.y && z == o.z; }
    };

private:
    void index(int i);

    JsShapePtrList &m_list;
    // Shapes equal within 1e-5 lie in the same or a neighbouring cell (x, y
    // of the first point or the centre, z of an arc's start angle); shapes
    // without a finite cell are compared one by one.
    QHash<Cell, QVector<int>> m_grid;
    QVector<int> m_loose;
    mutable qint64 m_comparisons = 0;
};
