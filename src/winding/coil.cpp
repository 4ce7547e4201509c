// Stream form of one coil: five 32-bit integers (the direction is derived and
// never stored).
#include "winding/winding.h"

#include <QDataStream>

QDataStream &operator<<(QDataStream &stream, const Winding::Coil &coil)
{
    stream << qint32(coil.fromSlot) << qint32(coil.toSlot) << qint32(coil.group) << qint32(coil.fromLayer)
           << qint32(coil.toLayer);
    return stream;
}

QDataStream &operator>>(QDataStream &stream, Winding::Coil &coil)
{
    qint32 fromSlot = 0, toSlot = 0, group = 1, fromLayer = 0, toLayer = 0;
    stream >> fromSlot >> toSlot >> group >> fromLayer >> toLayer;
    coil.fromSlot = fromSlot;
    coil.toSlot = toSlot;
    coil.group = group;
    coil.fromLayer = fromLayer;
    coil.toLayer = toLayer;
    coil.direction = Winding::Direction::Unknown;
    return stream;
}
