#pragma once

#include "geometry/jsshape.h"

#include <QScriptValue>

class QScriptEngine;

// A script array of new "Segment" and "Arc" objects for the shapes, owned by
// the script (line coordinates within 1e-5 of zero snapped to zero).
QScriptValue shapesToScriptValue(const JsShapePtrList &list, QScriptEngine *engine);

// New shapes copied from the script "Segment" and "Arc" objects among the
// value's own properties, in order; null shapes and other values are skipped
// and equal shapes kept once.
JsShapePtrList shapesFromScriptValue(const QScriptValue &value);
