#pragma once

#include <QtGlobal>

// The memory the process holds, looked at from a thread of its own every few
// milliseconds while any script runs.  The engine's agent, called between
// every two statements, compares this number with its bound instead of asking
// the system, which costs microseconds a look: a script whose memory grows
// fast (a text doubled at every statement) is seen within a statement or two
// of passing its bound, and a script that does not grow pays one load of an
// atomic number a statement.
namespace ScriptMemoryWatch {

// A script run begins or ends somewhere in the process: the thread looks
// while at least one run is on, and sleeps otherwise.
void runStarted();
void runEnded();

// The last look, in bytes; -1 when the system does not tell.
qint64 residentBytes();

// Looks now, on the calling thread, and makes it the last look.
qint64 lookNow();

} // namespace ScriptMemoryWatch
