#include "materials/ironmaterial.h"

const PersistentClass IronMaterial::persistentClassRecord(QByteArrayLiteral("IronMaterial"), 1, &IronMaterial::create);
