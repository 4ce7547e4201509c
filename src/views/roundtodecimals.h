#pragma once

// value rounded to a number of decimals, halves toward positive infinity
// (2.5 gives 3, -2.5 gives -2).  Works in double precision, so large values
// never overflow an integer.
double roundToDecimals(const double &value, int decimals);
