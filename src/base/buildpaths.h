#pragma once

#include <QString>

// The checkout the program was built from, so that a studio run from the build
// tree finds its assets.  Installed builds look beside the executable first.
QString buildSourceDirectory();
QString buildAssetsDirectory();
// Where the build tree's programs are (the studio and its helpers).
QString buildExecutableDirectory();
