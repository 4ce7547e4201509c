#pragma once

// The shape of a triangle mesh as the mesh bench compares it: the count, the
// smallest angle, the share of triangles whose smallest angle is below 25
// degrees (each triangle counts once), the smallest angle in the air gap and
// the triangles there; the area they cover.

#include "mesh/triangleangle.h"

#include <QPointF>
#include <QVector>

#include <algorithm>
#include <array>
#include <cmath>

struct MeshShape
{
    int triangles = 0;
    double minimum = 180;       // smallest angle of all, degrees
    int below25 = 0;            // triangles whose smallest angle is below 25 degrees
    double airgapMinimum = 180; // of the triangles whose centroid lies in the air gap
    int airgap = 0;             // those triangles
    double area = 0;            // of all triangles, mm2

    double below25Share() const { return triangles > 0 ? double(below25) / triangles : 0; }
    double airgapShare() const { return triangles > 0 ? double(airgap) / triangles : 0; }
};

// The air gap is the annulus between the radii r1 and r2 (none when equal).
inline MeshShape meshShape(const QVector<QPointF> &points, const QVector<std::array<int, 3>> &triangles, double r1,
                           double r2)
{
    MeshShape shape;
    for (const auto &t : triangles) {
        const QPointF a = points.at(t[0]), b = points.at(t[1]), c = points.at(t[2]);
        const double smallest = smallestAngle(a, b, c);
        shape.minimum = std::min(shape.minimum, smallest);
        shape.below25 += smallest < 25.0;
        const QPointF centroid = (a + b + c) / 3.0;
        const double r = std::hypot(centroid.x(), centroid.y());
        if (r > r1 && r < r2) {
            shape.airgapMinimum = std::min(shape.airgapMinimum, smallest);
            ++shape.airgap;
        }
        ++shape.triangles;
        shape.area += std::abs((b.x() - a.x()) * (c.y() - a.y()) - (c.x() - a.x()) * (b.y() - a.y())) / 2;
    }
    return shape;
}
