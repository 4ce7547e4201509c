#pragma once

#include <QPointF>

class QPainterPath;

// The few plane-geometry rules the material classes rely on: relative and
// coordinate comparisons, angle normalisation, polar angles, the distance to a
// segment and the centroid of a region outline.
namespace MaterialGeometry {

// |a - b| * 1e12 <= min(|a|, |b|): 0 equals only 0.
bool relativeEqual(double a, double b);
// As relativeEqual, but a value that is exactly 0 equals anything within 1e-12.
bool coordinateEqual(double a, double b);
// 0 for |a| <= 1e-5; a negative angle gets 360 added once; a value above 360
// (or equal to it) is reduced modulo 360.
double normalizeAngle(double degrees);
// Counter-clockwise angle of a point seen from the origin, y up, in [0, 360).
double polarAngle(const QPointF &point);
// Squared distance from p to the segment a-b.
double squaredDistanceToSegment(const QPointF &a, const QPointF &b, const QPointF &p);
// Area centroid of the polygon through the path's element points; the first
// point when the polygon has no area; (0, 0) for an empty path.
QPointF pathCentroid(const QPainterPath &path);

} // namespace MaterialGeometry
