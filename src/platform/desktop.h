#pragma once

#include <QString>

#include <functional>

namespace Platform {

// Opens a text file with the desktop's editor (the Windows builds use notepad).
// The path goes to the opener as one argument, whatever it holds.
bool openTextFile(const QString &path);

// Opens a file (a script, a material file, the manual) with the desktop's
// opener for its type.
bool openFile(const QString &path);

// Tests see what would be opened instead of starting a program: the handler
// gets the path and returns the result.  nullptr restores the desktop.
using OpenHandler = std::function<bool(const QString &path)>;
void setOpenHandler(OpenHandler handler);

// Resolves a desktop shortcut given on the command line: a symbolic link gives
// its target, anything else is returned unchanged.
QString resolveShortcut(const QString &path);

// True when no window can be shown: no display, or the offscreen or minimal
// platform plug-in.  Message boxes then write their text to the log instead.
bool isWindowless();

} // namespace Platform
