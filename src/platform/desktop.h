#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace Platform {

// Told, on the GUI thread, why the desktop's opener could not open a file
// after it started: it found no application for the file, or the one it ran
// failed.
using OpenFailed = std::function<void(const QString &reason)>;

// Opens a text file with the desktop's editor (the Windows builds use notepad).
// The path goes to the opener as one argument, whatever it holds.  False when
// no opener can be started; `failed` hears of a later failure.
bool openTextFile(const QString &path, const OpenFailed &failed = {});

// Opens a file (a script, a material file, the manual) with the desktop's
// opener for its type.  False when no opener can be started; `failed` hears
// of a later failure.
bool openFile(const QString &path, const OpenFailed &failed = {});

// Opens a file as openFile() (or openTextFile(), for `textFile`) does; where
// nothing can or does open it, shows `text` in a critical box over `parent`,
// with the opener's reason when it gave one.
void openOrTell(const QString &path, const QString &text, QWidget *parent, bool textFile = false);

// Why the desktop cannot open a file like path: xdg-open is not installed, or
// no application is set for the file's type.  "" when an opener is there.
QString openerProblem(const QString &path);

// Tests see what would be opened instead of starting a program: the handler
// gets the path and returns the result.  nullptr restores the desktop.
using OpenHandler = std::function<bool(const QString &path)>;
void setOpenHandler(OpenHandler handler);

// The program run with the path to open a file, for tests that play the
// desktop's opener; it runs also without a window.  "" restores xdg-open.
void setOpenerProgram(const QString &program);

// The file a desktop shortcut (".lnk") given on the command line points to:
// shortcuts are symbolic links here.  "" when the path is not a link or its
// target cannot be told.
QString resolveShellLink(const QString &linkPath);

} // namespace Platform
