#pragma once

#include <QPointF>

// The point of the cross-section whose region receives a script material (mm).
struct JsMaterialPoint
{
    JsMaterialPoint() = default;
    explicit JsMaterialPoint(const QPointF &pos) : pos(pos) {}
    QPointF pos;
};
