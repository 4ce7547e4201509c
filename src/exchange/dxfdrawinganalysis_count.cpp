// The count of a whole cross-section, found from how its shapes repeat
// around the origin.

#include "exchange/dxfdrawinganalysis.h"

#include <QHash>
#include <QLineF>
#include <QMap>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The shapes of one kind are equal up to a turn about the origin (or a
// mirror): of the same type and length, with ends as far from the origin
// and as far apart.
struct ShapeKey
{
    int type = 0;
    qint64 length = 0;
    qint64 nearEnd = 0;
    qint64 farEnd = 0;
    qint64 chord = 0;
    bool operator==(const ShapeKey &o) const
    {
        return type == o.type && length == o.length && nearEnd == o.nearEnd && farEnd == o.farEnd && chord == o.chord;
    }
};

uint qHash(const ShapeKey &key, uint seed = 0)
{
    return ::qHash(key.type, seed) ^ ::qHash(key.length, seed * 3 + 1) ^ ::qHash(key.nearEnd, seed * 5 + 2)
        ^ ::qHash(key.farEnd, seed * 7 + 3) ^ ::qHash(key.chord, seed * 11 + 4);
}

// The turns by 360/n degrees that map the angles (sorted, in degrees) onto
// themselves, when every k-th angle is one such turn on, to a thousandth of
// the turn: the largest n, or 1.
int turnsOf(const std::vector<double> &angles)
{
    const int m = int(angles.size());
    for (int k = 1; k <= m / 2; ++k) {
        if (m % k != 0)
            continue;
        const double step = 360.0 * k / m;
        const double slack = step * 1e-3;
        bool even = true;
        for (int i = 0; i < m && even; ++i) {
            double d = angles[size_t((i + k) % m)] - angles[size_t(i)];
            if (d < 0)
                d += 360;
            even = std::abs(d - step) <= slack;
        }
        if (even)
            return m / k;
    }
    return 1;
}

} // namespace

int DxfDrawingAnalysis::wholeCount() const
{
    if (m_shapes.isEmpty() || !originInMiddle())
        return 0;
    const double size = std::max(m_drawingBounds.width(), m_drawingBounds.height());
    if (!(size > 0))
        return 0;
    // Lengths to a millionth of the drawing tell the shapes apart; shapes
    // about the origin itself have no angle to count.
    const double unit = size * 1e-6;
    const double smallest = size * 1e-3;
    auto q = [unit](double v) { return qint64(std::llround(v / unit)); };
    QHash<ShapeKey, std::vector<double>> kinds;
    for (const JsShapePtr &shape : m_shapes) {
        const QPointF a = shape->p1();
        const QPointF b = shape->p2();
        const QPointF middle = (a + b) / 2;
        const double r = std::hypot(middle.x(), middle.y());
        if (r < smallest)
            continue;
        const double ra = std::hypot(a.x(), a.y());
        const double rb = std::hypot(b.x(), b.y());
        const ShapeKey key {shape->type(), q(shape->length()), q(std::min(ra, rb)), q(std::max(ra, rb)),
                            q(QLineF(a, b).length())};
        double angle = std::atan2(middle.y(), middle.x()) * 180.0 / M_PI;
        if (angle < 0)
            angle += 360;
        kinds[key].push_back(angle);
    }
    // A kind turns onto itself as often as the drawing has slots (mirrored
    // copies count as one): the count is that of the most shapes, when at
    // least half of all turn by a multiple of it.  A few odd shapes (a key,
    // a title, circles cut into arcs) do not hide it.
    QMap<int, qint64> shapesByTurns;
    qint64 counted = 0;
    for (auto it = kinds.begin(); it != kinds.end(); ++it) {
        std::vector<double> &angles = it.value();
        counted += qint64(angles.size());
        if (angles.size() < 2)
            continue;
        std::sort(angles.begin(), angles.end());
        const int turns = turnsOf(angles);
        if (turns > 1)
            shapesByTurns[turns] += qint64(angles.size());
    }
    int best = 0;
    qint64 bestShapes = 0;
    for (auto it = shapesByTurns.cbegin(); it != shapesByTurns.cend(); ++it)
        if (it.value() > bestShapes) {
            best = it.key();
            bestShapes = it.value();
        }
    qint64 repeating = 0;
    for (auto it = shapesByTurns.cbegin(); it != shapesByTurns.cend(); ++it)
        if (best > 0 && it.key() % best == 0)
            repeating += it.value();
    if (2 * repeating < counted)
        return 0;
    return best;
}

DxfDrawingAnalysis::Check DxfDrawingAnalysis::checkWholeCount() const
{
    Check result;
    const int count = wholeCount();
    if (isStator() && count > kMaximumWholeSlots) {
        setError(result, TooManyToCut,
                 tr("The drawing shows a whole stator of %1 slots. A whole stator can be cut into half slots "
                    "only up to %2 slots: draw one half slot pitch instead.")
                     .arg(count)
                     .arg(kMaximumWholeSlots),
                 true);
    } else if (!isStator() && count > 2 * kMaximumWholePolePairs) {
        setError(result, TooManyToCut,
                 tr("The drawing shows a whole rotor of %1 poles. A whole rotor can be cut into half poles "
                    "only up to %2 poles: draw one half pole pitch instead.")
                     .arg(count)
                     .arg(2 * kMaximumWholePolePairs),
                 true);
    }
    return result;
}
