#pragma once

#include "winding/winding.h"

class QDataStream;

// Stream forms of the coil layout.  A coil is its five 32-bit integers
// fromSlot, toSlot, group, fromLayer, toLayer (the direction is derived, never
// stored); a coil list is a 32-bit count and its coils; a layout is a 32-bit
// count of phase lists and each list.  A read that fails part-way leaves an
// empty list or layout; an error already present before the read is kept.
QDataStream &operator<<(QDataStream &stream, const Winding::CoilList &coils);
QDataStream &operator>>(QDataStream &stream, Winding::CoilList &coils);
QDataStream &operator<<(QDataStream &stream, const Winding::LayoutCoils &layout);
QDataStream &operator>>(QDataStream &stream, Winding::LayoutCoils &layout);
