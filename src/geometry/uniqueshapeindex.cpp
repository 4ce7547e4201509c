#include "geometry/uniqueshapeindex.h"

#include "geometry/integerhash.h"
#include "geometry/jsarc.h"

#include <cmath>
#include <cstring>

namespace {
constexpr double kCell = 1e-3;
constexpr double kCellShift = 0.381966;
// Beyond this the spacing of doubles is far above 1e-5: a value is equal only
// to itself.
constexpr double kLargeValue = 1e15;
// Wider than the tolerance of shapesEqual (1e-5), so that rounding never
// leaves out the cell of an equal value.
constexpr double kReach = 2e-5;

// The values shapesEqual compares; false for a shape equal to no shape (a
// kind it does not compare, or a value that is not finite).
bool keyOf(const JsShape &shape, UniqueShapeIndex::Key &key)
{
    if (shape.type() == JsShape::Line) {
        const QPointF a = shape.p1(), b = shape.p2();
        key.kind = 0;
        key.size = 4;
        key.values = {a.x(), a.y(), b.x(), b.y(), 0.0};
    } else if (shape.type() == JsShape::Arc) {
        const JsArc *arc = dynamic_cast<const JsArc *>(&shape);
        if (!arc)
            return false;
        key.kind = arc->ccw() ? 1 : 2;
        key.size = 5;
        key.values = {arc->angle1(), arc->angle2(), arc->radius(), arc->center().x(), arc->center().y()};
    } else {
        return false;
    }
    for (int d = 0; d < key.size; ++d)
        if (!std::isfinite(key.values[d]))
            return false;
    return true;
}

bool isLarge(double v)
{
    return !(std::abs(v) <= kLargeValue);
}

qint64 bitsOf(double v)
{
    qint64 bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

// Cells are shifted off the round numbers (0, an angle of 90, a radius of
// 0.5) that drawings are full of: a value on a cell border is looked for in
// two cells, and a shape of such values in up to 32.
qint64 cellNumber(double v)
{
    return qint64(std::floor(v / kCell + kCellShift));
}

UniqueShapeIndex::Cell cellOf(const UniqueShapeIndex::Key &key)
{
    UniqueShapeIndex::Cell cell;
    cell.kind = key.kind;
    for (int d = 0; d < key.size; ++d) {
        if (isLarge(key.values[d])) {
            cell.large |= 1 << d;
            cell.at[d] = bitsOf(key.values[d]);
        } else {
            cell.at[d] = cellNumber(key.values[d]);
        }
    }
    return cell;
}

UniqueShapeIndex::Exact exactOf(const UniqueShapeIndex::Key &key)
{
    UniqueShapeIndex::Exact exact;
    exact.kind = key.kind;
    for (int d = 0; d < key.size; ++d)
        exact.bits[d] = quint64(bitsOf(key.values[d]));
    return exact;
}
} // namespace

uint qHash(const UniqueShapeIndex::Cell &cell, uint seed = 0)
{
    uint h = hashIntegers(cell.kind, cell.large, cell.at[0], seed);
    h = hashIntegers(h, cell.at[1], cell.at[2], 0);
    return hashIntegers(h, cell.at[3], cell.at[4], 0);
}

uint qHash(const UniqueShapeIndex::Exact &exact, uint seed = 0)
{
    uint h = hashIntegers(exact.kind, qint64(exact.bits[0]), qint64(exact.bits[1]), seed);
    return hashIntegers(h, qint64(exact.bits[2]), qint64(exact.bits[3]) ^ qint64(exact.bits[4] * 31), 0);
}

UniqueShapeIndex::UniqueShapeIndex(JsShapePtrList &list)
    : m_list(list)
{
    // A shape whose values are all exactly those of one indexed before is
    // equal to the same shapes: the list's copies are indexed once.  Shapes
    // appended later are equal to none in the list, so never such a copy.
    QHash<Exact, int> exact;
    exact.reserve(m_list.size());
    m_heads.reserve(m_list.size());
    for (int i = 0; i < m_list.size(); ++i) {
        Key key;
        if (!m_list.at(i) || !keyOf(*m_list.at(i), key))
            continue;
        const Exact e = exactOf(key);
        if (exact.contains(e))
            continue;
        exact.insert(e, i);
        index(i, key);
    }
}

void UniqueShapeIndex::index(int i, const Key &key)
{
    const Cell cell = cellOf(key);
    auto head = m_heads.find(cell);
    m_shape.append(i);
    if (head == m_heads.end()) {
        m_next.append(-1);
        m_heads.insert(cell, m_shape.size() - 1);
    } else {
        m_next.append(head.value());
        head.value() = m_shape.size() - 1;
    }
}

// Tries every cell within reach of the key, one value after another.
bool UniqueShapeIndex::visitCells(const Key &key, int dimension, Cell &cell,
                                  const QSharedPointer<JsShape> &shape) const
{
    if (dimension == key.size) {
        ++m_cellLookups;
        const auto head = m_heads.constFind(cell);
        if (head == m_heads.constEnd())
            return false;
        for (int entry = head.value(); entry >= 0; entry = m_next.at(entry)) {
            ++m_comparisons;
            if (shapesEqual(m_list.at(m_shape.at(entry)), shape))
                return true;
        }
        return false;
    }
    const double v = key.values[dimension];
    if (isLarge(v)) {
        cell.at[dimension] = bitsOf(v);
        return visitCells(key, dimension + 1, cell, shape);
    }
    const qint64 first = cellNumber(v - kReach), last = cellNumber(v + kReach);
    for (qint64 c = first; c <= last; ++c) {
        cell.at[dimension] = c;
        if (visitCells(key, dimension + 1, cell, shape))
            return true;
    }
    return false;
}

bool UniqueShapeIndex::contains(const QSharedPointer<JsShape> &shape) const
{
    Key key;
    if (!shape || !keyOf(*shape, key))
        return false;
    Cell cell = cellOf(key);
    return visitCells(key, 0, cell, shape);
}

void UniqueShapeIndex::append(const QSharedPointer<JsShape> &shape)
{
    if (!shape)
        return;
    Key key;
    if (!keyOf(*shape, key)) {
        // Equal to no shape, and so never found.
        m_list.append(shape);
        return;
    }
    Cell cell = cellOf(key);
    if (visitCells(key, 0, cell, shape))
        return;
    m_list.append(shape);
    index(m_list.size() - 1, key);
}

void UniqueShapeIndex::append(const JsShapePtrList &shapes)
{
    m_heads.reserve(m_shape.size() + shapes.size());
    for (const QSharedPointer<JsShape> &shape : shapes)
        append(shape);
}
