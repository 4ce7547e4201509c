#pragma once

#include <QString>

// Reads a number with either "," or "." as decimal separator, whatever the
// locale; a text that is not a number gives 0.
double localeFreeToDouble(const QString &text);
// The same rule, telling whether the text was a number; value is set only then.
bool localeFreeToDouble(const QString &text, double *value);
