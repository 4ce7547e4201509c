#pragma once

#include <QSharedPointer>

// Base of the materials of a region.
class AbstractMaterial
{
public:
    enum Type { Empty = 0, General = 1, Iron = 2, Magnet = 3, Winding = 4, Conductor = 5 };

    virtual ~AbstractMaterial() = default;
    virtual int type() const = 0;
    virtual bool equals(const AbstractMaterial *other) const { return other && other->type() == type(); }
    virtual QSharedPointer<AbstractMaterial> clone() const = 0;
};
