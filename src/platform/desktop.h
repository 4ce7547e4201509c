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

// Why the desktop cannot open a file like path: xdg-open is not installed, or
// no application is set for the file's type.  "" when an opener is there.
QString openerProblem(const QString &path);

// Tests see what would be opened instead of starting a program: the handler
// gets the path and returns the result.  nullptr restores the desktop.
using OpenHandler = std::function<bool(const QString &path)>;
void setOpenHandler(OpenHandler handler);

// The file a desktop shortcut (".lnk") given on the command line points to:
// shortcuts are symbolic links here.  "" when the path is not a link or its
// target cannot be told.
QString resolveShellLink(const QString &linkPath);

} // namespace Platform
