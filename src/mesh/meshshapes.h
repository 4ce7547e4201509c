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
// The half of a span of `pitches` whole pitches (degrees each) from the
// shapes of the right half of one pitch (centred on the +y axis): the shapes
// between 90 - pitches x pitch / 2 and 90 degrees, of pitches centred on the
// +y axis and every pitch from it (centred) or bordering on it (not centred),
// each the half and its mirror image, shared shapes once.  One centred pitch
// gives the half itself.
JsShapePtrList halfUnitShapes(const JsShapePtrList &half, double pitch, int pitches, bool centred);
// The point at the radius and angle (degrees) about the origin, each
// coordinate within 1e-5 of 0 snapped to 0.
QPointF polarToPoint(double radius, double angle);
