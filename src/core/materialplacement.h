#pragma once

// Where the motor's regions take their materials: the points of the stator
// slot and of the rotor pole, repeated on every copy of the pitch.  Both the
// generation (which finds the regions under them while it alone holds the
// regions) and the motor scene (which gives those regions their materials)
// place them here, so that they name the same points.

#include "materials/materialpoint.h"

#include <QList>
#include <QPointF>
#include <QVector>

// One angle per copy, clockwise from the source pitch on +y: 0, -360/N, ...
QList<double> copyAngles(int count);
// A point of the source pitch on the copy turned by `angle` degrees.
QPointF placedPoint(const QPointF &position, double angle);
// The points with a material, on every copy of `count`.
QVector<QPointF> placedPoints(const MaterialPointList &points, int count);
