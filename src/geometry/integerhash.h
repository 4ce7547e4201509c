#pragma once

#include <QtGlobal>

// A hash of up to three integers (the cell of a grid, the end nodes of a
// segment) that spreads the keys of a lattice evenly over the buckets of a
// QHash.  Qt's hash of a pair puts the first value in the high bits and the
// second in the low ones, and QHash takes a hash modulo a bucket count just
// above a power of two: the cells of a few hundred grid columns, or the node
// pairs of a large graph, then share a few thousand buckets, and every lookup
// walks a long chain.
inline uint hashIntegers(qint64 x, qint64 y, qint64 z, uint seed)
{
    // The finaliser of splitmix64 over a combination of the three values.
    quint64 h = quint64(x) * 0x9E3779B97F4A7C15ull;
    h ^= quint64(y) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
    h ^= quint64(z) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
    h ^= h >> 30;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 27;
    h *= 0x94D049BB133111EBull;
    h ^= h >> 31;
    return uint(h ^ (h >> 32)) ^ seed;
}
