#pragma once

#include <QByteArray>
#include <QString>

// What every fuzz target shares: a windowless application whose log and
// message boxes go nowhere, and a scratch folder for the files a run writes.
namespace FuzzSupport {

// Creates the application once (offscreen, quiet).
void initialize(int *argc, char ***argv);
// The same without an application object, for targets whose code needs none:
// a job starts in milliseconds instead of the application's second.
void initializeWithoutApplication();

// A path in the scratch folder.
QString scratchPath(const QString &name);

// Writes the bytes to the path; aborts when it cannot (the run is void).
void writeFile(const QString &path, const QByteArray &bytes);
QByteArray readFile(const QString &path);

// Ends the run as a crash, so that the fuzzer keeps the input.
[[noreturn]] void fail(const char *what);

// Declared first in a target's entry point, so that it goes last: waits for
// the tasks the input left on the global thread pool (a large region deleted
// on the window's thread is freed there) and lets its threads end.  An input
// then frees all it allocated before it returns, and no pool thread is still
// starting when the fuzzer looks for leaks (the sanitizer misses a starting
// thread's stack and reports what it holds there as lost).
struct PoolDrained
{
    PoolDrained() = default;
    PoolDrained(const PoolDrained &) = delete;
    PoolDrained &operator=(const PoolDrained &) = delete;
    ~PoolDrained();
};

} // namespace FuzzSupport
