#pragma once

#include "base/concurrency.h"
#include "winding/winding.h"

// The mutual inductances (H) of the coil pairs of one end-winding calculation.
struct MutualInductanceCache
{
    Concurrency::concurrent_unordered_map<CoilPairKey, double, CoilPairKeyHash> map;
};
