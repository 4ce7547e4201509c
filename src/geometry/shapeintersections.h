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

// An arc's angle range as isInArcAngleRange tests it, worked out once for
// testing many points cheaply (no angle of a point is computed).
struct ArcRangeFrame
{
    QPointF center;
    double cosMiddle = 1;
    double sinMiddle = 0;
    double cosHalf = -1;
    // What still counts as inside beyond the range, in length.
    double margin = 0;
    // A whole turn, or not finite: every point may be inside.
    bool unbounded = true;
};
ArcRangeFrame arcRangeFrame(const JsArc &arc, double tolerance);
// True only when isInArcAngleRange surely answers false for the point: it
// lies outside the arc's angle range by more than that test's rounding and
// farther than the tolerance from both ends.
bool isSurelyOutsideArcRange(const ArcRangeFrame &frame, const QPointF &point);

// True when the direction from the arc's centre to the point lies in the arc's
// counter-clockwise angle range, or the point is within the tolerance of an end.
bool isInArcAngleRange(const JsArc &arc, const QPointF &point, double tolerance);
