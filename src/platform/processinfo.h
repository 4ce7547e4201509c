#pragma once

#include <QString>

namespace Platform {

// Full path of the image of the process that started this one, or an empty
// string when it cannot be found.
QString parentProcessImagePath();

// The run mode for a parent image file name: 1 for MATLAB, 2 for the suite's
// analysis program, 0 for anything else.  The name is compared lower-cased, with
// or without the ".exe" of the suite's Windows builds.
int runModeForParentImage(const QString &imageFileName);

} // namespace Platform
