#include "winding/coilgeometry.h"

#include "geometry/geometryutils.h"
#include "geometry/polarpoint.h"

#include <QLineF>
#include <QtMath>

#include <cmath>

namespace CoilGeometry {

namespace {
constexpr double kDegToRad = 0.017453292519943295;
constexpr double kRadToDeg = 57.29577951308232;
constexpr double kSagitta = 1e-4; // mm
} // namespace

bool isFuzzyZero(double value)
{
    return ::isFuzzyZero(value);
}

double normalizeAngle(double angle)
{
    return ::normalizeAngle(angle);
}

double pointAngle(const QPointF &point)
{
    return PolarPoint(point).angle;
}

double pointRadius(const QPointF &point)
{
    return std::hypot(point.x(), point.y());
}

QPointF polarToPoint(double radius, double angle)
{
    return PolarPoint(radius, angle).toPoint();
}

double pathArea(const QPainterPath &path)
{
    return ::pathArea(path);
}

QPointF pathCentroid(const QPainterPath &path)
{
    return ::pathCentroid(path);
}

QPolygonF arcThroughPoints(const QPointF &a, const QPointF &b, const QPointF &c)
{
    const QPointF ab = b - a;
    const QPointF bc = c - b;
    const double lab = std::hypot(ab.x(), ab.y());
    const double lbc = std::hypot(bc.x(), bc.y());
    const double cross = ab.x() * bc.y() - ab.y() * bc.x();
    if (lab <= 1e-12 || lbc <= 1e-12 || std::abs(cross) <= 1e-9 * lab * lbc)
        return QPolygonF();

    // Circumcentre of the triangle a, b, c.
    const double d = 2.0 * (a.x() * (b.y() - c.y()) + b.x() * (c.y() - a.y()) + c.x() * (a.y() - b.y()));
    const double a2 = a.x() * a.x() + a.y() * a.y();
    const double b2 = b.x() * b.x() + b.y() * b.y();
    const double c2 = c.x() * c.x() + c.y() * c.y();
    const QPointF center((a2 * (b.y() - c.y()) + b2 * (c.y() - a.y()) + c2 * (a.y() - b.y())) / d,
                         (a2 * (c.x() - b.x()) + b2 * (a.x() - c.x()) + c2 * (b.x() - a.x())) / d);
    const double radius = std::hypot(a.x() - center.x(), a.y() - center.y());

    const double start = std::atan2(a.y() - center.y(), a.x() - center.x()) * kRadToDeg;
    const double end = std::atan2(c.y() - center.y(), c.x() - center.x()) * kRadToDeg;
    // The arc turns the way a -> b -> c turns.
    double span = end - start;
    if (cross > 0) {
        while (span <= 0)
            span += 360.0;
    } else {
        while (span >= 0)
            span -= 360.0;
    }

    const double ratio = 1.0 - kSagitta / radius;
    const double stepAngle = ratio > -1.0 ? std::abs(2.0 * std::acos(ratio) * kRadToDeg) : 180.0;
    // A nearly straight arc has a huge radius and a tiny step: cap the points.
    const double steps = std::abs(span) / std::max(stepAngle, 1e-9);
    const int n = steps > 10000.0 ? 10000 : std::max(2, qRound(steps));
    QPolygonF points;
    points.reserve(n + 1);
    points << a;
    for (int i = 1; i < n; ++i) {
        const double angle = (start + span * i / n) * kDegToRad;
        points << QPointF(center.x() + radius * std::cos(angle), center.y() + radius * std::sin(angle));
    }
    points << c;
    return points;
}

} // namespace CoilGeometry
