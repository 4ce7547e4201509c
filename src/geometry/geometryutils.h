#pragma once

#include "base/fuzzycompare.h"

// Angle, tolerance, area and small intersection helpers shared by the whole
// program.  Angles are in degrees, counter-clockwise from +x with y pointing up;
// a value within 1e-5 of 0 counts as zero.

#include <QList>
#include <QPointF>
#include <QPolygonF>
#include <QString>
#include <QVector>

#include <cmath>

class QLineF;
class QPainterPath;

// Magnitude at or below which a coordinate, angle or radius counts as zero.
constexpr double kFuzzyZero = 1e-5;
// The largest distance (mm) between an arc and the chords that stand for it.
constexpr double kArcChordSag = 1e-4;

// Both coordinates finite.
inline bool isFinitePoint(const QPointF &p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}
// The distance between two points.
inline double pointDistance(const QPointF &a, const QPointF &b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

// True when |value| <= 1e-5.
bool isFuzzyZero(double value);
// The value, or exactly 0 when it is fuzzy zero.
double snapToZero(double value);
// A number for texts and logs: 6 significant digits, values within 1e-5 of 0 as 0.
QString fuzzyNumberText(double value);
// The point with each fuzzy-zero coordinate replaced by exactly 0.
QPointF snapToZero(const QPointF &point);
// The nearest integer, halves toward positive infinity (2.5 gives 3, -2.5
// gives -2); values beyond the int range give its ends, NaN gives 0.
int roundHalfUp(double value);

// The angle in [0, 360): values within 1e-5 of 0 (and of a multiple of 360 by
// the relative qFuzzyCompare rule) give 0.  Non-finite input stays non-finite.
double normalizeAngle(const double &angle);
// Direction of the vector from -> to, normalised; 0 for a zero-length vector.
double directionAngle(const QPointF &from, const QPointF &to);
// Direction of a line from its first to its second point, normalised.
double lineAngle(const QLineF &line);
// (low < value or low ~ value) and (value < high or value ~ high), ~ being qFuzzyCompare.
bool fuzzyInRange(const double &low, const double &value, const double &high);
// a < b or a ~ b.
bool fuzzyLessOrEqual(const double &a, const double &b);

// Counter-clockwise span from `from` to `to` in [0, 360).
double angleSpan(double from, double to);
// Span of a counter-clockwise arc from angle1 to angle2, in [0, 360]: equal
// angles (within 1e-5) give 0, a whole number of turns gives 360.
double counterClockwiseSpan(double angle1, double angle2);
// Smallest unsigned difference of two directions, in [0, 180].
double angleDistance(double a, double b);
// True when `angle` lies in the counter-clockwise sector from border1 to
// border2 (borders included within 1e-5 degrees).  Equal borders describe an
// empty sector, border2 = border1 + 360 the full circle.
bool angleInSector(double angle, double border1, double border2);

// "(x, y)" with both coordinates in fixed notation with 9 decimals.
QString pointToString(const QPointF &point);

// Nesting depth of each ring among the others: a ring inside an odd number of
// rings is a hole, inside an even number a filled part.  A ring is tried only
// against the rings whose bounds hold its first vertex; `pairs`, when given,
// is told how many pairs were.
QVector<int> ringDepths(const QList<QPolygonF> &rings, qint64 *pairs = nullptr);
// The work ringDepths would do: over the pairs it would try, the vertices of
// the ring tried against (each pair walks them), counted only until beyond
// `limit`.  Rings whose bounds hold one another's vertices make it grow with
// the square of their number; `ringAtLimit` is told the ring whose pairs went
// beyond the limit.
qint64 ringDepthWork(const QList<QPolygonF> &rings, qint64 limit, int *ringAtLimit = nullptr);
// Area of what the path fills, curves flattened, every subpath a ring; nested
// rings alternate between filled and empty.  Never negative; 0 for an empty path.
double pathArea(const QPainterPath &path);
// Shoelace area of a closed polygon (a repeated closing point changes nothing).
double polygonArea(const QVector<QPointF> &polygon);
// Signed shoelace area: positive for a counter-clockwise ring.
double signedPolygonArea(const QVector<QPointF> &polygon);
// Area centroid of what the path fills; the first point when the area is zero,
// (0, 0) for an empty path.
QPointF pathCentroid(const QPainterPath &path);

// Closest point of the segment p1-p2 to the point.
QPointF closestPointOnSegment(const QPointF segment[2], const QPointF &point);
// Squared distance from (px, py) to the segment (x1, y1)-(x2, y2).
double squaredDistanceToSegment(const double &x1, const double &y1, const double &x2, const double &y2,
                                const double &px, const double &py);
// Appends the end points of the part of the segment that lies in the closed disc.
void clipSegmentToDisc(const double &x1, const double &y1, const double &x2, const double &y2,
                       const double &cx, const double &cy, const double &radius, QList<QPointF> &points);

struct Circle
{
    QPointF center;
    double radius = 0;
};

// Appends the crossing points of every pair of circles (a touching pair gives its
// point twice).  Concentric circles and non-finite input give nothing.
template<typename Iterator>
void circleIntersections(Iterator first, Iterator last, QVector<QPointF> &points);
void circlePairIntersections(const Circle &a, const Circle &b, QVector<QPointF> &points);

template<typename Iterator>
void circleIntersections(Iterator first, Iterator last, QVector<QPointF> &points)
{
    for (Iterator i = first; i != last; ++i) {
        Iterator j = i;
        for (++j; j != last; ++j)
            circlePairIntersections(*i, *j, points);
    }
}
