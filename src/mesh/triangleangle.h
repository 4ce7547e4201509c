#pragma once

// The smallest interior angle of a triangle, the measure of shape the mesh
// builder, its tests and its bench share.

#include <QPointF>

#include <algorithm>
#include <cmath>

// The smallest angle of the triangle abc, degrees.
inline double smallestAngle(const QPointF &a, const QPointF &b, const QPointF &c)
{
    const auto angle = [](const QPointF &p, const QPointF &q, const QPointF &r) {
        const QPointF u = q - p, v = r - p;
        return std::abs(std::atan2(u.x() * v.y() - u.y() * v.x(), u.x() * v.x() + u.y() * v.y())) * (180.0 / M_PI);
    };
    return std::min({angle(a, b, c), angle(b, c, a), angle(c, a, b)});
}
