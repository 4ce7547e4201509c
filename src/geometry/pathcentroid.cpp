// Area centroid of a painter path through Boost.Geometry.
#include "geometry/geometryutils.h"

#include <QPainterPath>
#include <QPolygonF>

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/ring.hpp>

#include <cmath>

namespace bg = boost::geometry;

namespace {
using BoostPoint = bg::model::d2::point_xy<double>;
// Rings are taken as they come: counter-clockwise or not, open or closed.
using BoostRing = bg::model::ring<BoostPoint, false, false>;

// Gives false and leaves centroid untouched when the ring has fewer than three points, when Boost
// throws, or when the result is not finite.
bool ringCentroid(const QPolygonF &polygon, QPointF &centroid)
{
    BoostRing ring;
    ring.reserve(polygon.size());
    for (const QPointF &p : polygon)
        ring.push_back(BoostPoint(p.x(), p.y()));
    if (ring.size() < 3)
        return false;
    BoostPoint c(0, 0);
    try {
        bg::centroid(ring, c);
    } catch (const bg::centroid_exception &) {
        return false;
    }
    if (!std::isfinite(c.x()) || !std::isfinite(c.y()))
        return false;
    centroid = QPointF(c.x(), c.y());
    return true;
}

} // namespace

// Sums the ring centroids weighted by area, with rings at odd depth subtracted as holes. An outer
// ring of area 100 centred at (0, 0) with a hole of area 20 centred at (2, 0) gives weight 80 and
// sum (-40, 0), so the result is (-0.5, 0). An empty path gives the origin.
QPointF pathCentroid(const QPainterPath &path)
{
    if (path.isEmpty())
        return QPointF(0, 0);
    const QPointF first(path.elementAt(0).x, path.elementAt(0).y);
    const QList<QPolygonF> rings = path.toSubpathPolygons();
    const QVector<int> depth = ringDepths(rings);
    double weight = 0.0;
    QPointF sum(0, 0);
    for (int i = 0; i < rings.size(); ++i) {
        const double area = polygonArea(rings[i]);
        if (area <= 0)
            continue;
        QPointF c;
        if (!ringCentroid(rings[i], c))
            continue;
        const double sign = depth[i] % 2 ? -1.0 : 1.0;
        weight += sign * area;
        sum += c * (sign * area);
    }
    // With no net area left to divide by, as for a bare line, the path's first point is the
    // answer.
    if (std::abs(weight) <= std::max(1.0, std::abs(weight)) * 2.220446049250313e-16)
        return first;
    return sum / weight;
}
