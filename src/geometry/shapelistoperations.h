#pragma once

// Operations on whole shape lists: mirroring and rotation, bounds, the sector
// borders of a rotor pole or stator slot drawing, end points and the text dump.

#include "geometry/jsshape.h"
#include "geometry/polarpoint.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

class QPainter;

// Largest and smallest radius and angle of a shape list (independent extremes).
struct PolarBounds
{
    PolarPoint max;
    PolarPoint min;
};

// A new list mirrored in the y axis; duplicates dropped.  Duplicates are
// looked for among a shape's neighbours in the plane; `comparisons`, when
// given, is told how many pairs of shapes were compared.
JsShapePtrList mirrorShapes(const JsShapePtrList &shapes, qint64 *comparisons = nullptr);
// A new list rotated counter-clockwise about the origin by the angle
// (degrees); duplicates dropped as mirrorShapes drops them.
JsShapePtrList rotateShapes(const JsShapePtrList &shapes, const double &angle, qint64 *comparisons = nullptr);
// Bounding rectangle of all the shapes' paths; null for an empty list.
QRectF shapesBoundingRect(const JsShapePtrList &shapes);
// The polylines of arcs about other centres are walked only where they may
// widen the bounds; `polylines`, when given, is told how many were.
PolarBounds shapesPolarBounds(const JsShapePtrList &shapes, qint64 *polylines = nullptr);
// In place: end points within the tolerance of the origin or of a border ray
// (at the same radius) are moved onto it; origin-centred arcs get their end angles snapped.
void snapShapesToSectorBorders(JsShapePtrList &shapes, const double &border1, const double &border2,
                               const double &tolerance);
// True when the point lies on the border ray at the angle `border`: at the
// origin, or at that polar angle within the tolerance (degrees, compared
// across 0 degrees).
bool onBorderRay(const PolarPoint &point, double border, double tolerance);
// The lines lying on one of the border rays (both ends on it, onBorderRay).
JsShapePtrList shapesOnSectorBorders(const JsShapePtrList &shapes, const double &border1, const double &border2,
                                     const double &tolerance);
// Distinct end points (origin excepted) outside the counter-clockwise sector
// from border1 to border2; a sector may cross 0 degrees.
QList<QPointF> pointsOutsideSector(const JsShapePtrList &shapes, const double &border1, const double &border2);
// Distinct end points of all lines and arcs, in the order first met.
QList<QPointF> uniqueEndPoints(const JsShapePtrList &shapes);
// Draws the end points inside the exposed rectangle as small blue circles of the
// given screen radius.
void drawShapeEndPoints(const JsShapePtrList &shapes, QPainter *painter, const QRectF &exposed,
                        const double &radiusPixels);
// Writes "count: N" and one line per shape text; logs when the file cannot be
// opened.  True when the whole text was written; a failed write leaves a file
// that was there untouched.
bool dumpShapes(const JsShapePtrList &shapes, const QString &fileName);
// In place: the arc at the index takes all values of `arc`; returns it, or null
// (logged) when the index holds no arc.
JsArc *setArcAt(JsShapePtrList &shapes, int index, const JsArc &arc);
