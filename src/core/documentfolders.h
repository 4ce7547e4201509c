#pragma once

#include <QString>

// The folders of the geometry scripts and of the material library.
QString scriptsDirectory();
QString statorScriptsDirectory();
QString rotorScriptsDirectory();
QString statorScriptPath(const QString &name);
QString rotorScriptPath(const QString &name);

// The material library root: the suite's shared settings ("RootPathMatlab",
// "RootPath", by run mode) when they name a folder with a "materials" folder,
// else the application folder's "/../materials", else its assets.
QString materialsDirectory();
// The same choice for an explicit run mode (0 standalone, 1 MATLAB, 2 suite).
QString materialsDirectory(int runMode);

// The file of a script name inside a scripts folder: folder, separator, name;
// when no file has exactly that name, a file whose name differs only in letter
// case (projects saved on case-insensitive file systems name scripts freely).
QString findScriptFile(const QString &folder, const QString &name);
