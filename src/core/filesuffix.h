#pragma once

#include <QString>

// Suffix of full project files.
const QString &projectFileSuffix();
// Suffix of protected project files (simulation data and a preview only).
const QString &protectedFileSuffix();
