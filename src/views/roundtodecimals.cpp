#include "views/roundtodecimals.h"

#include <cmath>

double roundToDecimals(const double &value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    if (decimals <= 0)
        return std::floor(value + 0.5);
    const double factor = std::pow(10.0, decimals);
    const double scaled = value * factor;
    if (!std::isfinite(scaled))
        return value;
    return std::floor(scaled + 0.5) / factor;
}
