/*
 * Converts a point between Cartesian and polar form, keeping the angle in degrees and turning it
 * into radians only for the trigonometry: radius 2 at 90 degrees becomes (0, 2), the cosine's
 * rounding residue snapped away.
 */
#include "geometry/polarpoint.h"

#include "geometry/geometryutils.h"

#include <cmath>

PolarPoint::PolarPoint(const QPointF &point)
    : radius(std::sqrt(point.x() * point.x() + point.y() * point.y())),
      angle(directionAngle(QPointF(0, 0), point))
{
}

bool PolarPoint::isNull() const
{
    return std::abs(radius) <= kFuzzyZero;
}

QPointF PolarPoint::toPoint() const
{
    const double a = angle * 0.017453292519943295;
    return QPointF(snapToZero(radius * std::cos(a)), snapToZero(radius * std::sin(a)));
}

QString PolarPoint::toString() const
{
    return QStringLiteral("(A:%1\u00b0 R:%2)").arg(angle).arg(radius);
}
