#pragma once

#include <QString>

// True when a side's geometry source names an imported drawing or model (the
// text ends with "dxf" or "mat", in any letter case) rather than a script.
bool isDxfOrMatSource(const QString &source);
