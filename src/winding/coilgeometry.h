#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QPolygonF>

// Plane geometry of coil sides and end turns (mm, degrees counter-clockwise
// from +x, y up). Angles are normalised into [0, 360); magnitudes up to 1e-5
// count as zero.
namespace CoilGeometry {

bool isFuzzyZero(double value);
double normalizeAngle(double angle);
// Polar angle of a point, normalised.
double pointAngle(const QPointF &point);
double pointRadius(const QPointF &point);
// The point at a radius and angle, each coordinate snapped to zero.
QPointF polarToPoint(double radius, double angle);
// Area of a path: the shoelace areas of its flattened subpaths, signed so that
// holes drawn against their outline subtract.
double pathArea(const QPainterPath &path);
// Area centroid of the path's element polygon; the first element's point when
// the polygon has no area; (0, 0) for an empty path.
QPointF pathCentroid(const QPainterPath &path);
// The circular arc from a through b to c as a polyline sampled with a chord
// sagitta of 1e-4 mm, starting at a and ending at c. Empty when the three
// points are collinear or coincide: there is no circle through them.
QPolygonF arcThroughPoints(const QPointF &a, const QPointF &b, const QPointF &c);

} // namespace CoilGeometry
