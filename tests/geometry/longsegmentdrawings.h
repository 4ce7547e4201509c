#pragma once

// Drawings of long lines and arcs lying close together, made by count: hatches
// and grids across a square of 100 drawing units, tangents of a circle, one
// line drawn again and again a little further along itself, a fan of half
// circles through two common points, and one circle drawn again and again
// a little further turned.  The geometry tests count the work they
// cost, the geometry bench times them.

#include "geometry/jsarc.h"
#include "geometry/jsline.h"
#include "geometry/jsshapeptrlist.h"
#include "geometry/polarpoint.h"

#include <QString>

#include <cmath>

namespace LongSegments {

enum Kind { Horizontal, Diagonal, CrossHatch, Grid, Tangents, Shifted, Fan, Turned };

inline QString kindName(Kind kind)
{
    switch (kind) {
    case Horizontal: return QStringLiteral("horizontal lines");
    case Diagonal: return QStringLiteral("diagonal hatch");
    case CrossHatch: return QStringLiteral("cross-hatch");
    case Grid: return QStringLiteral("grid");
    case Tangents: return QStringLiteral("tangents of a circle");
    case Shifted: return QStringLiteral("one line shifted along");
    case Fan: return QStringLiteral("fan of arcs");
    case Turned: return QStringLiteral("one circle turned");
    }
    return QString();
}

inline JsShapePtr line(double x1, double y1, double x2, double y2)
{
    return JsShapePtr(new JsLine(QPointF(x1, y1), QPointF(x2, y2)));
}

// The part of the line x - y = b (slope 1) or x + y = b (slope -1) inside the
// square [0, 100] x [0, 100].
inline JsShapePtr diagonal(double b, bool rising)
{
    if (rising) {
        // y = x - b
        const double x0 = std::max(0.0, b), x1 = std::min(100.0, 100.0 + b);
        return line(x0, x0 - b, x1, x1 - b);
    }
    // y = b - x
    const double x0 = std::max(0.0, b - 100.0), x1 = std::min(100.0, b);
    return line(x0, b - x0, x1, b - x1);
}

// `count` shapes of the kind.
inline JsShapePtrList drawing(Kind kind, int count)
{
    JsShapePtrList shapes;
    switch (kind) {
    case Horizontal:
        for (int i = 0; i < count; ++i)
            shapes << line(0, 100.0 * (i + 0.5) / count, 100, 100.0 * (i + 0.5) / count);
        break;
    case Diagonal:
        for (int i = 0; i < count; ++i)
            shapes << diagonal(-100.0 + 200.0 * (i + 0.5) / count, true);
        break;
    case CrossHatch:
        for (int i = 0; i < count / 2; ++i)
            shapes << diagonal(-100.0 + 200.0 * (i + 0.5) / (count / 2), true)
                   << diagonal(200.0 * (i + 0.5) / (count / 2), false);
        break;
    case Grid:
        for (int i = 0; i < count / 2; ++i) {
            const double v = 100.0 * i / (count / 2 - 1);
            shapes << line(0, v, 100, v) << line(v, 0, v, 100);
        }
        break;
    case Tangents:
        // Tangents of the circle of radius 50 about the origin, 300 long, so
        // that each crosses nearly every other.
        for (int i = 0; i < count; ++i) {
            const double a = 360.0 * i / count;
            const QPointF touch = PolarPoint(50, a).toPoint(), along = PolarPoint(150, a + 90).toPoint();
            shapes << JsShapePtr(new JsLine(touch - along, touch + along));
        }
        break;
    case Shifted:
        // A line 100 long in the direction (0.8, 0.6), each copy 0.001 further.
        for (int i = 0; i < count; ++i) {
            const double s = 0.001 * i;
            shapes << line(0.8 * s, 0.6 * s, 0.8 * (s + 100), 0.6 * (s + 100));
        }
        break;
    case Fan:
        // Half circles through (-50, 0) and (50, 0), centres 0.01 apart on the y axis.
        for (int i = 0; i < count; ++i) {
            const double y = 0.01 * i;
            const double start = std::atan2(-y, 50.0) * 180 / M_PI;
            shapes << JsShapePtr(new JsArc(start, 180 - start, std::hypot(50.0, y), QPointF(0, y)));
        }
        break;
    case Turned:
        // The circle of radius 50 about the origin, each copy starting 0.01
        // degrees further round.
        for (int i = 0; i < count; ++i)
            shapes << JsShapePtr(new JsArc(0.01 * i, 360 + 0.01 * i, 50, QPointF()));
        break;
    }
    return shapes;
}

} // namespace LongSegments
