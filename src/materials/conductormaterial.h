#pragma once

#include "materials/plainmaterial.h"

// A solid conductor, such as the bars of a cage.
// It carries no data of its own.
class ConductorMaterial : public PlainMaterial<ConductorMaterial, AbstractMaterial::ConductorType>
{
public:
    static const PersistentClass persistentClassRecord;
};
