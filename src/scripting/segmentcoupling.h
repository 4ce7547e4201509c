#pragma once

#include "geometry/jsshape.h"

#include <QScriptValue>

class QScriptContext;
class QScriptEngine;

// Fillets between two elements of an outline: both are trimmed at their
// intersection and shortened to the tangent points of a fillet arc.  Each
// coupling returns three shapes: the two trimmed elements (the line first for
// a line and an arc) and the fillet, a null arc when no fillet was made.
JsShapePtrList coupleLines(const JsLine &line1, const JsLine &line2, double radius);
JsShapePtrList coupleLineArc(const JsLine &line, const JsArc &arc, double radius);
JsShapePtrList coupleArcs(const JsArc &arc1, const JsArc &arc2);

// Script native "couplingSegments"(segment1, segment2, radius[, suppressWarning]).
QScriptValue couplingSegments(QScriptContext *context, QScriptEngine *engine);
