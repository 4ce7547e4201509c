#pragma once

#include <QList>

// A point of an end-turn polyline in metres: x and y in the cross-section
// plane, z the axial distance from the end of the lamination stack.
struct Point3D
{
    double x = 0;
    double y = 0;
    double z = 0;
};

using Point3DList = QList<Point3D>;
