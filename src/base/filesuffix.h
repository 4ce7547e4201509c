#pragma once

#include <QString>

// Suffix of full project files.
const QString &projectFileSuffix();
// Suffix of protected project files (simulation data and a preview only).
const QString &protectedFileSuffix();
// Suffix of the projects of the studio's older versions: they open like full
// projects and are saved again as full projects.
const QString &olderProjectFileSuffix();
