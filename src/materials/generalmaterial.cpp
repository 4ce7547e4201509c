#include "materials/generalmaterial.h"

const PersistentClass GeneralMaterial::persistentClassRecord(QByteArrayLiteral("GeneralMaterial"), 1, &GeneralMaterial::create);
