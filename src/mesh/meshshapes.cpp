#include "mesh/meshshapes.h"

#include "geometry/polarpoint.h"
#include "geometry/jsshapeptrlist.h"
#include "geometry/shapelistoperations.h"

QList<QSharedPointer<JsArc>> arcsOfShapes(const JsShapePtrList &shapes)
{
    QList<QSharedPointer<JsArc>> arcs;
    for (const JsShapePtr &shape : shapes)
        if (shape && shape->type() == JsShape::Arc)
            arcs.append(shape.staticCast<JsArc>());
    return arcs;
}

QList<QSharedPointer<JsLine>> linesOfShapes(const JsShapePtrList &shapes)
{
    QList<QSharedPointer<JsLine>> lines;
    for (const JsShapePtr &shape : shapes)
        if (shape && shape->type() == JsShape::Line)
            lines.append(shape.staticCast<JsLine>());
    return lines;
}

JsShapePtrList shapesOfLines(const QList<QSharedPointer<JsLine>> &lines)
{
    JsShapePtrList shapes;
    for (const QSharedPointer<JsLine> &line : lines)
        appendUniqueShape(shapes, line);
    return shapes;
}

QPointF polarToPoint(double radius, double angle)
{
    return PolarPoint(radius, angle).toPoint();
}

JsShapePtrList halfUnitShapes(const JsShapePtrList &half, double pitch, int pitches, bool centred)
{
    if (pitches <= 1 && centred)
        return half;
    const JsShapePtrList mirror = mirrorShapes(half);
    JsShapePtrList whole = half;
    appendUniqueShapes(whole, mirror);
    // Pitch k has its centre at 90 - k / 2 pitches (in half pitches); the half
    // span reaches from 90 - pitches / 2 pitches to 90 degrees.
    JsShapePtrList shapes;
    for (int k = centred ? 0 : 1; k <= pitches; k += 2) {
        const double turn = -k * pitch / 2.0;
        const bool right = k + 1 <= pitches; // its clockwise half lies inside
        const bool left = k >= 1;            // its counter-clockwise half
        if (right && left)
            appendUniqueShapes(shapes, rotateShapes(whole, turn));
        else if (right)
            appendUniqueShapes(shapes, rotateShapes(half, turn));
        else if (left)
            appendUniqueShapes(shapes, rotateShapes(mirror, turn));
    }
    return shapes;
}
