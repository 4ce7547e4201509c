#pragma once

#include <QList>

#include <cmath>

// A point of an end-turn polyline in metres: x and y in the cross-section
// plane, z the axial distance from the end of the lamination stack.
struct Point3D
{
    double x = 0;
    double y = 0;
    double z = 0;
};

using Point3DList = QList<Point3D>;

// The length of a polyline through the points, in their unit; 0 below two points.
inline double polylineLength(const Point3DList &points)
{
    double length = 0.0;
    for (int i = 1; i < points.size(); ++i) {
        const Point3D &a = points.at(i - 1);
        const Point3D &b = points.at(i);
        length += std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) + (b.z - a.z) * (b.z - a.z));
    }
    return length;
}
