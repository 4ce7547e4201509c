#include "materials/emptymaterial.h"

const PersistentClass EmptyMaterial::persistentClassRecord(QByteArrayLiteral("EmptyMaterial"), 1, &EmptyMaterial::create);
