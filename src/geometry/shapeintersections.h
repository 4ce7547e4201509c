#pragma once

#include <QList>
#include <QPointF>

class JsArc;
class JsLine;

// Points where two line segments meet: matching end points (within the
// tolerance in x and y) when there are any, else the crossing point, else both
// ends of a collinear overlap.
QList<QPointF> intersectLines(const JsLine &line1, const JsLine &line2, double tolerance);
// Points of the segment that lie on the arc (the arc always taken
// counter-clockwise from angle1 to angle2), nearer the segment's first point first.
QList<QPointF> intersectLineArc(const JsLine &line, const JsArc &arc, double tolerance);
// Crossing points of the two arcs' circles that lie on both arcs.
QList<QPointF> intersectArcs(const JsArc &arc1, const JsArc &arc2, double tolerance);

// True when the direction from the arc's centre to the point lies in the arc's
// counter-clockwise angle range, or the point is within the tolerance of an end.
bool isInArcAngleRange(const JsArc &arc, const QPointF &point, double tolerance);
