#include "materials/conductormaterial.h"

const PersistentClass ConductorMaterial::persistentClassRecord(QByteArrayLiteral("ConductorMaterial"), 1, &ConductorMaterial::create);
