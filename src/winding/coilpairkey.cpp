#include "winding/coilpairkey.h"

#include <functional>

bool CoilPairKey::operator==(const CoilPairKey &other) const
{
    return slotDifference == other.slotDifference && direction1 == other.direction1
        && direction2 == other.direction2 && fromLayer1 == other.fromLayer1 && toLayer1 == other.toLayer1
        && fromLayer2 == other.fromLayer2 && toLayer2 == other.toLayer2 && span1 == other.span1
        && span2 == other.span2 && sameCoil == other.sameCoil;
}

std::size_t CoilPairKeyHash::operator()(const CoilPairKey &key) const
{
    std::size_t h = std::hash<int>()(key.slotDifference);
    auto mix = [&h](std::size_t value) { h ^= value + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    mix(std::size_t(key.direction1) & 0xff);
    mix(std::size_t(key.direction2) & 0xff);
    mix(std::size_t(key.fromLayer1) & 0xffff);
    mix(std::size_t(key.toLayer1) & 0xffff);
    mix(std::size_t(key.fromLayer2) & 0xffff);
    mix(std::size_t(key.toLayer2) & 0xffff);
    mix(std::hash<int>()(key.span1));
    mix(std::hash<int>()(key.span2));
    mix(key.sameCoil ? 1 : 0);
    return h;
}
