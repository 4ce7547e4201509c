#pragma once

class QScriptEngine;

// Installs the numeric helpers on the engine's own Math object: fromPolar,
// degToRad, radToDeg, fuzzyIsNull, fuzzyIsEqual and the read-only EPSILON.
void installMathExtensions(QScriptEngine *engine);
