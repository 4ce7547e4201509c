#pragma once

#include <QString>

// True when a geometry-source text (a document's statorScript or rotorScript)
// names an imported DXF drawing or MAT model instead of a script: it ends with
// "dxf" or "mat" in any letter case.
bool isDxfOrMatSource(const QString &source);
