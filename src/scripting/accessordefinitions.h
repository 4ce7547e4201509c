#pragma once

class QScriptEngine;

// Makes the engine's __defineGetter__ and __defineSetter__ respect a
// property that may not be redefined (Qt Script's own replace the accessor
// of any property, even one that Object.defineProperty refuses to change):
// for such a property they throw a TypeError, for any other they work as
// before.  The model's faces and the mirrored script parameters rely on it.
void guardAccessorDefinitions(QScriptEngine *engine);
