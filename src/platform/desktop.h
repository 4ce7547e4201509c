#pragma once

#include <QString>

namespace Platform {

// Opens a text file with the desktop's editor (the Windows builds use notepad).
bool openTextFile(const QString &path);

// Resolves a desktop shortcut given on the command line: a symbolic link gives
// its target, anything else is returned unchanged.
QString resolveShortcut(const QString &path);

// True when no window can be shown: no display, or the offscreen or minimal
// platform plug-in.  Message boxes then write their text to the log instead.
bool isWindowless();

} // namespace Platform
