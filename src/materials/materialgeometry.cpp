#include "materials/materialgeometry.h"

#include <QLineF>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace MaterialGeometry {

bool relativeEqual(double a, double b)
{
    return std::abs(a - b) * 1e12 <= std::min(std::abs(a), std::abs(b));
}

bool coordinateEqual(double a, double b)
{
    if (a == 0.0 || b == 0.0)
        return std::abs(a - b) <= 1e-12;
    return relativeEqual(a, b);
}

double normalizeAngle(double degrees)
{
    double a = degrees;
    if (std::abs(a) <= 1e-5)
        return 0.0;
    if (a < 0)
        a += 360.0;
    if (std::abs(a) > 360.0 || relativeEqual(std::abs(a), 360.0))
        return std::fmod(a, 360.0);
    return a;
}

double polarAngle(const QPointF &point)
{
    double a = -QLineF(QPointF(0, 0), point).angle();
    if (std::abs(a) <= 1e-5)
        return 0.0;
    if (a < 0)
        a += 360.0;
    if (a > 360.0 || relativeEqual(a, 360.0))
        a = std::fmod(a, 360.0);
    return a;
}

double squaredDistanceToSegment(const QPointF &a, const QPointF &b, const QPointF &p)
{
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    QPointF nearest = a;
    if (std::abs(dx) > 1e-5 || std::abs(dy) > 1e-5) {
        const double t = ((p.x() - a.x()) * dx + (p.y() - a.y()) * dy) / (dx * dx + dy * dy);
        if (t < 0 || relativeEqual(t, 0.0))
            nearest = a;
        else if (t > 1 || relativeEqual(t, 1.0))
            nearest = b;
        else
            nearest = QPointF(a.x() + t * dx, a.y() + t * dy);
    }
    const double ex = p.x() - nearest.x();
    const double ey = p.y() - nearest.y();
    return ex * ex + ey * ey;
}

QPointF pathCentroid(const QPainterPath &path)
{
    const int count = path.elementCount();
    if (count == 0)
        return QPointF(0, 0);
    double area2 = 0;
    double cx = 0;
    double cy = 0;
    for (int i = 0; i < count; ++i) {
        const QPointF p = path.elementAt(i);
        const QPointF q = path.elementAt((i + 1) % count);
        const double cross = p.x() * q.y() - q.x() * p.y();
        area2 += cross;
        cx += (p.x() + q.x()) * cross;
        cy += (p.y() + q.y()) * cross;
    }
    if (!std::isfinite(area2) || std::abs(area2) <= 1e-300)
        return path.elementAt(0);
    return QPointF(cx / (3.0 * area2), cy / (3.0 * area2));
}

} // namespace MaterialGeometry
