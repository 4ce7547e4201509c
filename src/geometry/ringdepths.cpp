// Nesting depth of the rings of a path, the pairs that may nest found
// through a tree of their bounds.
#include "geometry/geometryutils.h"

#include <QPolygonF>
#include <QRectF>

#include <boost/function_output_iterator.hpp>
#include <boost/geometry/geometries/box.hpp>
#include <boost/geometry/geometries/point.hpp>
#include <boost/geometry/index/rtree.hpp>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;

namespace {
using RingPoint = bg::model::point<double, 2, bg::cs::cartesian>;
using RingBox = bg::model::box<RingPoint>;
using RingValue = std::pair<RingBox, int>;

bool isFiniteBox(const RingBox &box)
{
    return std::isfinite(box.min_corner().get<0>()) && std::isfinite(box.min_corner().get<1>())
        && std::isfinite(box.max_corner().get<0>()) && std::isfinite(box.max_corner().get<1>());
}

// The extremes of the ring's vertices, exactly as they are; false when a
// vertex is not finite (a vertex not a number lies inside any bounds).
bool ringVertexBox(const QPolygonF &ring, RingBox &box)
{
    double left = ring.first().x(), right = left, bottom = ring.first().y(), top = bottom;
    for (const QPointF &p : ring) {
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
            return false;
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        bottom = std::min(bottom, p.y());
        top = std::max(top, p.y());
    }
    box = RingBox(RingPoint(left, bottom), RingPoint(right, top));
    return true;
}

// The interval QRectF::contains tests a point against.
RingBox ringBoundsBox(const QRectF &rect)
{
    return RingBox(RingPoint(std::min(rect.left(), rect.right()), std::min(rect.top(), rect.bottom())),
                   RingPoint(std::max(rect.left(), rect.right()), std::max(rect.top(), rect.bottom())));
}
} // namespace

QVector<int> ringDepths(const QList<QPolygonF> &rings, qint64 *pairs)
{
    QVector<int> depth(rings.size(), 0);
    if (rings.size() < 2)
        return depth;
    QVector<QRectF> bounds;
    bounds.reserve(rings.size());
    for (const QPolygonF &ring : rings)
        bounds.append(ring.boundingRect());

    // Ring i lies in ring j when its first vertex that is not one of j's lies
    // inside j's bounds and inside j.  Only the rings whose bounds meet the
    // extremes of i's vertices can hold such a vertex: a drawing's thousands
    // of holes in one region are not tried against each other.  Rings with
    // coordinates that are not finite are tried against every ring.
    std::vector<RingValue> boxes;
    QVector<int> loose;
    for (int j = 0; j < rings.size(); ++j) {
        if (rings[j].size() < 3)
            continue;
        const RingBox box = ringBoundsBox(bounds[j]);
        if (isFiniteBox(box))
            boxes.emplace_back(box, j);
        else
            loose.append(j);
    }
    const bgi::rtree<RingValue, bgi::quadratic<16>> tree(boxes.begin(), boxes.end());

    auto tryPair = [&](int i, int j) {
        if (i == j)
            return;
        if (pairs)
            ++*pairs;
        // Probe with the first vertex that is not a vertex of the other ring.
        for (const QPointF &p : rings[i]) {
            if (rings[j].contains(p))
                continue;
            if (bounds[j].contains(p) && rings[j].containsPoint(p, Qt::OddEvenFill))
                ++depth[i];
            break;
        }
    };
    QVector<int> candidates;
    for (int i = 0; i < rings.size(); ++i) {
        if (rings[i].isEmpty())
            continue;
        RingBox box;
        if (!ringVertexBox(rings[i], box)) {
            for (int j = 0; j < rings.size(); ++j)
                if (rings[j].size() >= 3)
                    tryPair(i, j);
            continue;
        }
        candidates.clear();
        tree.query(bgi::intersects(box),
                   boost::make_function_output_iterator([&](const RingValue &v) { candidates.append(v.second); }));
        candidates += loose;
        for (int j : qAsConst(candidates))
            tryPair(i, j);
    }
    return depth;
}
