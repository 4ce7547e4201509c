#pragma once

#include "geometry/geometrynode.h"
#include "geometry/segmentlist.h"

#include <QList>
#include <QPointF>

#include <functional>

// Where a drawing is thinner than the graph can keep: two corners of outlines,
// or a corner and the side of another outline, more than a tenth of the
// tolerance but at most twice the tolerance apart.  The graph joins them into
// one node or puts the corner onto the side, which pinches a tooth or a bridge
// to a point or closes a narrow gap, so that regions there merge, split or
// vanish.  A corner is a point where at least two segments meet; an open end
// that the tolerance closes onto another outline is the tolerance's purpose
// and no thin place.  `points` and `segments` are the drawing before any
// joining: every segment with its own two points.  Each place is given once,
// at most 1000 of them.  The work grows with the number of points however
// they lie (scattered or crowded along a curve); `pairsExamined`, when given,
// receives the number of point-point and point-segment pairs measured.
// `stopped`, when given, is asked once per point; once it answers true the
// search ends with the places found so far.
QList<QPointF> findThinPlaces(const QList<GeometryNode> &points, const SegmentList &segments, double tolerance,
                              qint64 *pairsExamined = nullptr, const std::function<bool()> &stopped = {});
