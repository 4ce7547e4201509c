/*
 * Writes lines and arcs as short texts with six significant digits and derives an arc's end points
 * from its centre, radius and angles.
 */
#include "geometry/jsshape.h"

#include <QtMath>

namespace {
QString pointText(const QPointF &p)
{
    return QStringLiteral("(%1, %2)").arg(p.x(), 0, 'g', 6).arg(p.y(), 0, 'g', 6);
}

// The standard functions take radians, hence the conversion: centre (1, 2), radius 3 and 90
// degrees give (1, 5).
QPointF polar(const QPointF &center, double radius, double degrees)
{
    const double a = qDegreesToRadians(degrees);
    return center + QPointF(radius * std::cos(a), radius * std::sin(a));
}
} // namespace

QString JsLine::toString() const
{
    return QStringLiteral("Line{%1, %2}").arg(pointText(m_p1), pointText(m_p2));
}

QPointF JsArc::p1() const
{
    return polar(m_center, m_radius, m_angle1);
}

QPointF JsArc::p2() const
{
    return polar(m_center, m_radius, m_angle2);
}

QString JsArc::toString() const
{
    return QStringLiteral("Arc{%1, R%2, %3..%4}")
        .arg(pointText(m_center))
        .arg(m_radius, 0, 'g', 6)
        .arg(m_angle1, 0, 'g', 6)
        .arg(m_angle2, 0, 'g', 6);
}
