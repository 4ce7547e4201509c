// Intersections of script shapes; the segment-segment case through CGAL.
#include "geometry/shapeintersections.h"

#include "geometry/geometryutils.h"
#include "geometry/jsshape.h"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/intersections.h>

#include <algorithm>
#include <cmath>

namespace {
using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Point2 = Kernel::Point_2;
using Segment2 = Kernel::Segment_2;

struct Box
{
    double left, right, bottom, top;
    bool intersects(const Box &o) const
    {
        return left <= o.right && o.left <= right && bottom <= o.top && o.bottom <= top;
    }
};


Box segmentBox(const QPointF &a, const QPointF &b, double tolerance)
{
    const double m = std::abs(tolerance) / 2;
    return {std::min(a.x(), b.x()) - m, std::max(a.x(), b.x()) + m, std::min(a.y(), b.y()) - m,
            std::max(a.y(), b.y()) + m};
}

Box circleBox(const JsArc &arc, double tolerance)
{
    const double r = std::abs(arc.radius()) + std::abs(tolerance) / 2;
    const QPointF c = arc.center();
    return {c.x() - r, c.x() + r, c.y() - r, c.y() + r};
}

bool arcFinite(const JsArc &arc)
{
    return isFinitePoint(arc.center()) && std::isfinite(arc.radius()) && std::isfinite(arc.angle1())
        && std::isfinite(arc.angle2());
}

// Distance from a crossing to the circle that still counts as on it.
double onCircleLimit(const JsArc &arc, double tolerance)
{
    return std::max(std::abs(tolerance), 1e-9 * std::max(1.0, std::abs(arc.radius())));
}
} // namespace

bool isInArcAngleRange(const JsArc &arc, const QPointF &point, double tolerance)
{
    const double span = arc.spanAngle();
    if (std::abs(span) >= 360.0 - 1e-9)
        return true;
    const double s = normalizeAngle(arc.angle1());
    const double e = normalizeAngle(arc.angle2());
    const double phi = lineAngle(QLineF(arc.center(), point));
    bool inside;
    if (s <= e)
        inside = fuzzyInRange(s, phi, e);
    else
        inside = fuzzyInRange(s, phi, 360.0) || fuzzyInRange(0.0, phi, e);
    if (inside)
        return true;
    // A point at an arc end computed with rounding counts as on the arc.
    const double t = std::abs(tolerance);
    auto close = [t](const QPointF &a, const QPointF &b) {
        return std::abs(a.x() - b.x()) <= t && std::abs(a.y() - b.y()) <= t;
    };
    return t > 0 && (close(point, arc.p1()) || close(point, arc.p2()));
}

ArcRangeFrame arcRangeFrame(const JsArc &arc, double tolerance)
{
    ArcRangeFrame frame;
    if (std::abs(arc.spanAngle()) >= 360.0 - 1e-9 || !arcFinite(arc))
        return frame;
    // The range isInArcAngleRange tests: counter-clockwise from s to e.
    const double s = normalizeAngle(arc.angle1());
    const double e = normalizeAngle(arc.angle2());
    const double span = s <= e ? e - s : e - s + 360.0;
    const double middle = (s + span / 2) * 0.017453292519943295;
    frame.center = arc.center();
    frame.cosMiddle = std::cos(middle);
    frame.sinMiddle = std::sin(middle);
    frame.cosHalf = std::cos(span / 2 * 0.017453292519943295);
    // What still counts as inside: the tolerance around the ends (in x and y,
    // about ends rounded to 1e-5 near the axes), angles snapped and compared
    // within about 2e-5 degrees, and rounding; the last two grow with the
    // distance from the centre (isSurelyOutsideArcRange).
    frame.margin = 3 * std::abs(tolerance) + 4 * kFuzzyZero
        + 1e-9 * (std::abs(frame.center.x()) + std::abs(frame.center.y()) + std::abs(arc.radius()));
    frame.unbounded = false;
    return frame;
}

bool isSurelyOutsideArcRange(const ArcRangeFrame &frame, const QPointF &point)
{
    if (frame.unbounded || !isFinitePoint(point))
        return false;
    // The direction to the point lies within the half span of the middle one
    // exactly when its cosine to the middle is at least cos(half), that is
    // when g = n.(p - c) - |p - c| cos(half) >= 0, n the middle direction;
    // g changes by at most twice as much as the point moves.
    const double dx = point.x() - frame.center.x(), dy = point.y() - frame.center.y();
    const double rho = std::hypot(dx, dy);
    const double g = frame.cosMiddle * dx + frame.sinMiddle * dy - rho * frame.cosHalf;
    return g < -(frame.margin + 2e-6 * rho);
}

QList<QPointF> intersectLines(const JsLine &line1, const JsLine &line2, double tolerance)
{
    QList<QPointF> result;
    const QPointF a1 = line1.QLineF::p1(), a2 = line1.QLineF::p2();
    const QPointF b1 = line2.QLineF::p1(), b2 = line2.QLineF::p2();
    if (!isFinitePoint(a1) || !isFinitePoint(a2) || !isFinitePoint(b1) || !isFinitePoint(b2))
        return result;
    if (!segmentBox(a1, a2, tolerance).intersects(segmentBox(b1, b2, tolerance)))
        return result;
    const double tol = std::abs(tolerance);
    auto match = [tol](const QPointF &p, const QPointF &q) {
        return std::abs(p.x() - q.x()) <= tol && std::abs(p.y() - q.y()) <= tol;
    };
    if (match(a1, b1))
        result << a1;
    if (match(a1, b2))
        result << a1;
    if (match(a2, b1))
        result << a2;
    if (match(a2, b2))
        result << a2;
    if (!result.isEmpty())
        return result;

    const Point2 p1(a1.x(), a1.y()), p2(a2.x(), a2.y()), q1(b1.x(), b1.y()), q2(b2.x(), b2.y());
    if (p1 == p2 || q1 == q2) {
        // A degenerate segment meets the other one only where it lies on it.
        const Point2 p = p1 == p2 ? p1 : q1;
        const Segment2 s = p1 == p2 ? Segment2(q1, q2) : Segment2(p1, p2);
        if (!(p1 == p2 && q1 == q2) && s.has_on(p))
            result << QPointF(CGAL::to_double(p.x()), CGAL::to_double(p.y()));
        return result;
    }
    const auto hit = CGAL::intersection(Segment2(p1, p2), Segment2(q1, q2));
    if (!hit)
        return result;
    if (const Point2 *p = boost::get<Point2>(&*hit)) {
        result << QPointF(CGAL::to_double(p->x()), CGAL::to_double(p->y()));
    } else if (const Segment2 *s = boost::get<Segment2>(&*hit)) {
        result << QPointF(CGAL::to_double(s->source().x()), CGAL::to_double(s->source().y()))
               << QPointF(CGAL::to_double(s->target().x()), CGAL::to_double(s->target().y()));
    }
    return result;
}

QList<QPointF> intersectLineArc(const JsLine &line, const JsArc &arc, double tolerance)
{
    QList<QPointF> result;
    const QPointF a = line.QLineF::p1(), b = line.QLineF::p2();
    if (!isFinitePoint(a) || !isFinitePoint(b) || !arcFinite(arc))
        return result;
    if (!segmentBox(a, b, tolerance).intersects(circleBox(arc, tolerance)))
        return result;
    const QPointF c = arc.center();
    QList<QPointF> candidates;
    clipSegmentToDisc(a.x(), a.y(), b.x(), b.y(), c.x(), c.y(), std::abs(arc.radius()), candidates);
    if (candidates.size() == 2 && std::abs(candidates[0].x() - candidates[1].x()) <= 1e-10
        && std::abs(candidates[0].y() - candidates[1].y()) <= 1e-10)
        candidates.removeLast();
    const double limit = onCircleLimit(arc, tolerance);
    for (const QPointF &q : qAsConst(candidates)) {
        const double distance = std::abs(std::hypot(q.x() - c.x(), q.y() - c.y()) - std::abs(arc.radius()));
        if (distance <= limit && isInArcAngleRange(arc, q, tolerance))
            result << snapToZero(q);
    }
    return result;
}

QList<QPointF> intersectArcs(const JsArc &arc1, const JsArc &arc2, double tolerance)
{
    QList<QPointF> result;
    if (!arcFinite(arc1) || !arcFinite(arc2))
        return result;
    if (!circleBox(arc1, tolerance).intersects(circleBox(arc2, tolerance)))
        return result;
    const double r1 = std::abs(arc1.radius()), r2 = std::abs(arc2.radius());
    if (fuzzyComparePoints(arc1.center(), arc2.center()) && !qFuzzyCompare(r1, r2))
        return result;
    const QPointF d = arc1.center() - arc2.center();
    if (std::hypot(d.x(), d.y()) > r1 + r2)
        return result;
    QVector<QPointF> points;
    circlePairIntersections(Circle{arc1.center(), r1}, Circle{arc2.center(), r2}, points);
    for (const QPointF &q : qAsConst(points)) {
        if (!isFinitePoint(q))
            continue;
        if (isInArcAngleRange(arc1, q, tolerance) && isInArcAngleRange(arc2, q, tolerance))
            result << snapToZero(q);
    }
    return result;
}
