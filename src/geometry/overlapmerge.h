#pragma once

#include "geometry/geometrynode.h"
#include "geometry/segmentlist.h"

#include <QList>

// Lines drawn along one another on one carrier line, and arcs on one circle
// overlapping in angle (the same line drawn many times a little further
// along, a circle drawn again and again), become the pieces between their
// distinct end points before the graph is built: each stretch is then
// inserted once, and the search for crossings does not meet every
// overlapping pair.  The pieces run between the drawing's own end points, so
// that the graph (and its regions) is the one the overlapping shapes give:
// the pieces are what splitting them at each other's ends leaves.  End
// points closer than twice the tolerance along a run count as one, as the
// node search would join them.  Only shapes whose carriers agree far within
// the tolerance are merged; any other shape is left as it is, and so is a
// shape that overlaps no other.
//
// `points` and `segments` are the drawing before any joining (every segment
// with its own two points, arcs counter-clockwise); merged shapes are
// replaced by their pieces where the first of them stood, each piece with
// two points of its own appended to `points`.  Returns the number of shapes
// merged.
int mergeOverlaps(QList<GeometryNode> &points, SegmentList &segments, double tolerance);
