#include "materials/materialgeometry.h"


#include <algorithm>
#include <cmath>

namespace MaterialGeometry {

bool relativeEqual(double a, double b)
{
    return std::abs(a - b) * 1e12 <= std::min(std::abs(a), std::abs(b));
}

bool coordinateEqual(double a, double b)
{
    if (a == 0.0 || b == 0.0)
        return std::abs(a - b) <= 1e-12;
    return relativeEqual(a, b);
}

} // namespace MaterialGeometry
