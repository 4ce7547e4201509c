#include "geometry/arcsegment.h"

#include "geometry/geometryutils.h"

#include <algorithm>
#include <cmath>
#include <utility>

void ArcSegment::reverse()
{
    Segment::reverse();
    std::swap(angle0, angle1);
    ccw = !ccw;
}

double ArcSegment::spanAngle() const
{
    if (!std::isfinite(angle0) || !std::isfinite(angle1))
        return 0.0;
    double s;
    if (ccw) {
        s = angle1 - angle0;
        if (angle0 > angle1)
            s += 360.0;
    } else {
        s = angle0 - angle1;
        if (angle0 < angle1)
            s += 360.0;
    }
    if (std::abs(s) <= kFuzzyZero)
        s = 0.0;
    if (s > 360.0 || s < 0.0) {
        s = std::fmod(s, 360.0);
        if (s < 0)
            s += 360.0;
    }
    return ccw ? s : -s;
}

double ArcSegment::length() const
{
    return std::abs(spanAngle()) * radius * 3.141592653589793 / 180.0;
}

double ArcSegment::midAngle() const
{
    return normalizeAngle(angle0 + spanAngle() / 2);
}

QRectF ArcSegment::boundingRect() const
{
    const double span = std::abs(spanAngle());
    const double start = ccw ? angle0 : angle1;
    double left = 0, right = 0, bottom = 0, top = 0;
    bool first = true;
    auto add = [&](double angle) {
        const double a = angle * 0.017453292519943295;
        const double x = center.x() + radius * std::cos(a), y = center.y() + radius * std::sin(a);
        if (first) {
            left = right = x;
            bottom = top = y;
            first = false;
            return;
        }
        left = std::min(left, x);
        right = std::max(right, x);
        bottom = std::min(bottom, y);
        top = std::max(top, y);
    };
    add(angle0);
    add(angle1);
    for (double axis : {0.0, 90.0, 180.0, 270.0})
        if (angleSpan(start, axis) <= span)
            add(axis);
    return QRectF(QPointF(left, bottom), QPointF(right, top));
}
