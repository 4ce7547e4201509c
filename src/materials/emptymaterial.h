#pragma once

#include "materials/abstractmaterial.h"

// The material of a region that has none assigned.
class EmptyMaterial : public AbstractMaterial
{
public:
    int type() const override { return Empty; }
    QSharedPointer<AbstractMaterial> clone() const override { return QSharedPointer<EmptyMaterial>::create(*this); }
};
