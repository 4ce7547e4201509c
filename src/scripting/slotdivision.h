#pragma once

#include "geometry/jsshape.h"

#include <QList>
#include <QPointF>
#include <QPolygonF>
#include <QScriptValue>

class QScriptContext;
class QScriptEngine;

// The band of insulation between two winding layers stacked in a slot: the
// height at which a band of the given width splits the half slot (a border
// chain from the axis x = 0 back to the axis) into two parts of equal area.

struct SlotDivisionRecord
{
    double areaBelow = 0;
    double areaAbove = 0;
    double xLow = 0;
    double xUp = 0;
};

// Areas below and above the band centred at y and the x where the border
// crosses the band's lower and upper edge; all zero when it cannot tell.
SlotDivisionRecord evaluateSlotDivision(const QPolygonF &polygon, double y, double width);

// The points (x_low, Y - w/2) and (x_up, Y + w/2) of the band, or nothing when
// the chain is broken, too low for the band, or the search does not settle.
QList<QPointF> getDivideSlotHorizontal(const JsShapePtrList &shapes, double width);

// Script native "divideSlotHorizontal_cpp"(slotGeom, isolationWidth): an array
// [x_low, Y - w/2, x_up, Y + w/2], or null.
QScriptValue divideSlotHorizontal(QScriptContext *context, QScriptEngine *engine);
