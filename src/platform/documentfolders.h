#pragma once

#include <QString>

// The folders of the geometry scripts and of the material library.
QString scriptsDirectory();
QString statorScriptsDirectory();
QString rotorScriptsDirectory();
QString rotorScriptPath(const QString &name);

// The material library root: the suite's shared settings ("RootPathMatlab",
// "RootPath", by run mode) when they name a folder with a "materials" folder,
// else the application folder's "/../materials", else its assets.
QString materialsDirectory();
// The same choice for an explicit run mode (0 standalone, 1 MATLAB, 2 suite).
QString materialsDirectory(int runMode);

// The suite's root folder: "RootPath" of the suite's shared settings
// (organisation of the application, application "Kestrix-PM"); "" when unset.
QString suiteRootPath();

// A folder of the suite below its root ("DXF", "SimFiles"), created when
// missing.  Without a suite root (or when the folder cannot be made) the
// user's home folder serves: nothing is ever created at the file-system root.
QString suiteFolder(const QString &subfolder);

// The folder a file dialog starts in: the remembered folder when it still
// exists, else the suite's root folder, else the user's home folder.
QString dialogStartFolder(const QString &remembered);

// The folder remembered under "Settings/<name>" in the studio's settings; an
// older top-level key <name> is dropped first.  "" when none is remembered.
QString rememberedFolder(const QString &name);
void rememberFolder(const QString &name, const QString &folder);

// The name under which the folder of the last opened or saved project is
// remembered.
inline QString projectFolderKey()
{
    return QStringLiteral("PathProject");
}

// The file of a script name inside a scripts folder: folder, separator, name;
// when no file has exactly that name, a file whose name differs only in letter
// case (projects saved on case-insensitive file systems name scripts freely).
// "" for a name that leaves the folder (isScriptNameInFolder).
QString findScriptFile(const QString &folder, const QString &name);
// False for a script name that is absolute or that climbs out of its folder
// ("../../x.js"): a project names a script of the scripts folders, never a
// file elsewhere.
bool isScriptNameInFolder(const QString &name);
