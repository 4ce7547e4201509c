#pragma once

// The half-pitch sector of a rotor pole or stator slot drawing: which shapes
// leave it.

#include "geometry/jsshape.h"

// A process-wide empty shape list, for accessors that return a reference to
// "no shapes".
const JsShapePtrList &staticEmptyList();

// True when the point lies in the sector from angle a0 counter-clockwise to a1
// and in the radius band [r0, r1], both within 1e-5 (a point at the origin
// has every direction).
bool pointInSector(const QPointF &point, double a0, double a1, double r0, double r1);

// The lines and arcs of the list that leave the sector, each once, in list
// order.  A line is tested at its end points; an arc along its whole length
// (its end points and the points where it comes nearest to or farthest from
// the origin and from the two border rays).
JsShapePtrList shapesOutsideSector(const JsShapePtrList &shapes, double a0, double a1, double r0, double r1);
