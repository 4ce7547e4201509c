#pragma once

#include "materials/plainmaterial.h"

// A general, non-magnetic material (air, plastics, shaft without iron).
// It carries no data of its own.
class GeneralMaterial : public PlainMaterial<GeneralMaterial, AbstractMaterial::GeneralType>
{
public:
    static const PersistentClass persistentClassRecord;
};
