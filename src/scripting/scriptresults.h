#pragma once

#include "materials/materialpoint.h"
#include "geometry/jsshape.h"

class QObject;

// What the script engine hands back to native code: a new shape copied from a
// script "Segment" or "Arc" (null when the object is neither, or its shape is
// null), and a material point copied from one of the six script material
// classes (invalid when the object is none of them).
JsShapePtr shapeFromScriptObject(QObject *object);
bool materialPointFromScriptObject(QObject *object, MaterialPoint *point);
