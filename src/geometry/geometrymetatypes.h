#pragma once

// Registers the shape meta types "JsLine", "JsArc" and "JsShapePtrList" with
// their data-stream operators and their QString converters (the texts of
// toString and shapeListToString).  Safe to call more than once.
void registerGeometryMetaTypes();
