#pragma once

#include "materials/plainmaterial.h"

// The material of a region that has none assigned yet.
// It carries no data of its own.
class EmptyMaterial : public PlainMaterial<EmptyMaterial, AbstractMaterial::EmptyType>
{
public:
    static const PersistentClass persistentClassRecord;
};
