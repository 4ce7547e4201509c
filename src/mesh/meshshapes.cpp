#include "mesh/meshshapes.h"

#include "geometry/polarpoint.h"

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
