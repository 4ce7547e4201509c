#pragma once

#include "materials/plainmaterial.h"

// Electrical steel of the stator or rotor core.
// It carries no data of its own.
class IronMaterial : public PlainMaterial<IronMaterial, AbstractMaterial::IronType>
{
public:
    static const PersistentClass persistentClassRecord;
};
