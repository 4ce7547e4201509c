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

} // namespace FuzzSupport
