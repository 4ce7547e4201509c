#pragma once

#include <cstddef>
#include <cstdint>

// Key of the mutual-inductance cache of one end-winding calculation: the
// relative position of two coils (slot difference modulo the slot count) and
// the shape of each (direction, layers, span), and whether the pair is one coil
// with itself. Coils that agree in all of these have the same mutual
// inductance, because the slots are rotated copies of one another.
struct CoilPairKey
{
    int slotDifference = 0;
    std::int8_t direction1 = 0;
    std::int8_t direction2 = 0;
    std::int16_t fromLayer1 = 0;
    std::int16_t toLayer1 = 0;
    std::int16_t fromLayer2 = 0;
    std::int16_t toLayer2 = 0;
    int span1 = 0;
    int span2 = 0;
    bool sameCoil = false;

    bool operator==(const CoilPairKey &other) const;
};

struct CoilPairKeyHash
{
    std::size_t operator()(const CoilPairKey &key) const;
};
