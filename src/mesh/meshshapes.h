#pragma once

// Shape-list helpers of the mesh builders.

#include "geometry/jsshape.h"

#include <QList>
#include <QSharedPointer>

// The arcs of the list, in list order.
QList<QSharedPointer<JsArc>> arcsOfShapes(const JsShapePtrList &shapes);
// The lines of the list, in list order.
QList<QSharedPointer<JsLine>> linesOfShapes(const JsShapePtrList &shapes);
// The lines as a shape list, geometric duplicates dropped.
JsShapePtrList shapesOfLines(const QList<QSharedPointer<JsLine>> &lines);
// The point at the radius and angle (degrees) about the origin, each
// coordinate within 1e-5 of 0 snapped to 0.
QPointF polarToPoint(double radius, double angle);
