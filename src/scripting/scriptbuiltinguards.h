#pragma once

#include <QtGlobal>

class QScriptEngine;

// The built-in functions of the script language run to their end once called:
// neither the engine's event processing nor the runaway guard reaches them.
// Those whose work follows an array's length, which a script sets at will
// (`a.length = 4294967295; a.indexOf(1)`), or whose result can be far longer
// than what the script holds (`new Array(100000000).join("xy")`, replace,
// JSON.stringify) are wrapped so that they look at the work before they start
// and refuse what would outlast the time limit: the run is then stopped with a
// message, as a script that runs too long is.
namespace ScriptBuiltinLimits {

// Elements that one call of a built-in function may go through.  Sparse
// elements cost a property lookup each, close to a microsecond.
constexpr quint32 kMaximumElements = 1000000;
// Elements of an object that is no array that sort may order: the engine
// compares every pair of them.
constexpr quint32 kMaximumPairwiseSortElements = 2048;
// Characters of a text that a built-in function may take or make.
constexpr double kMaximumTextLength = 16 * 1024 * 1024;

} // namespace ScriptBuiltinLimits

// Wraps the built-in functions of Array.prototype, String.prototype,
// RegExp.prototype and JSON in the engine.  A refusal stops the run through
// the engine's ScriptEngineAgent and its manager; an engine without one gets a
// RangeError instead.
void installBuiltinGuards(QScriptEngine *engine);
