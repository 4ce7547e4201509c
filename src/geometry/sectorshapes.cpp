#include "geometry/sectorshapes.h"

#include "geometry/geometryutils.h"
#include "geometry/polarpoint.h"

#include <QtMath>

#include <cmath>

const JsShapePtrList &staticEmptyList()
{
    static const JsShapePtrList empty;
    return empty;
}

bool pointInSector(const QPointF &point, double a0, double a1, double r0, double r1)
{
    const PolarPoint q(point);
    if (!std::isfinite(q.radius) || !std::isfinite(q.angle))
        return false;
    const bool radiusInside = (q.radius >= r0 - kFuzzyZero || qFuzzyCompare(q.radius, r0))
        && (q.radius <= r1 + kFuzzyZero || qFuzzyCompare(q.radius, r1));
    if (!radiusInside)
        return false;
    return q.isNull() || angleInSector(q.angle, a0, a1);
}

namespace {
// The directions (from the arc's centre) of the points that decide whether a
// counter-clockwise arc stays in the sector: where its distance from the
// origin is extreme, and where it reaches deepest across each border ray.
QList<double> criticalDirections(const JsArc &arc, double a0, double a1)
{
    QList<double> directions;
    const QPointF c = arc.center();
    if (std::hypot(c.x(), c.y()) > 1e-12) {
        const double toCenter = qRadiansToDegrees(std::atan2(c.y(), c.x()));
        directions << toCenter << toCenter + 180.0;
    }
    // The sector lies to the left of the ray at a0 and to the right of the ray
    // at a1; the arc is deepest across them at these directions.
    directions << a0 - 90.0 << a1 + 90.0;
    return directions;
}
} // namespace

JsShapePtrList shapesOutsideSector(const JsShapePtrList &shapes, double a0, double a1, double r0, double r1)
{
    JsShapePtrList result;
    for (const QSharedPointer<JsShape> &s : shapes) {
        if (!s || (s->type() != JsShape::Line && s->type() != JsShape::Arc))
            continue;
        bool outside = !pointInSector(s->p1(), a0, a1, r0, r1) || !pointInSector(s->p2(), a0, a1, r0, r1);
        if (!outside && s->type() == JsShape::Arc) {
            const JsArc *original = dynamic_cast<const JsArc *>(s.data());
            if (original) {
                const JsArc arc = original->counterClockwise();
                const double span = counterClockwiseSpan(arc.angle1(), arc.angle2());
                for (double direction : criticalDirections(arc, a0, a1)) {
                    const double offset = angleSpan(arc.angle1(), normalizeAngle(direction));
                    if (offset >= span)
                        continue;
                    const QPointF p = arc.center() + PolarPoint(arc.radius(), direction).toPoint();
                    if (!pointInSector(p, a0, a1, r0, r1)) {
                        outside = true;
                        break;
                    }
                }
            }
        }
        if (outside)
            appendUniqueShape(result, s);
    }
    return result;
}
