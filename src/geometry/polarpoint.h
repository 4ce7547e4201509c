#pragma once

#include <QPointF>
#include <QString>

// A point in polar form about the origin: radius in mm and direction in degrees
// (counter-clockwise from +x, y up).
class PolarPoint
{
public:
    PolarPoint() = default;
    // Radius and angle taken as given, without normalising.
    PolarPoint(double radius, double angle) : radius(radius), angle(angle) {}
    // Radius and normalised direction of the point.
    explicit PolarPoint(const QPointF &point);

    // True when the radius is fuzzy zero.
    bool isNull() const;
    // Cartesian form, each coordinate snapped to zero within 1e-5.
    QPointF toPoint() const;
    // "(A:<angle>° R:<radius>)".
    QString toString() const;

    double radius = 0;
    double angle = 0;
};
