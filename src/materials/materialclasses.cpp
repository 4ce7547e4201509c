#include "materials/materialclasses.h"

#include "materials/conductormaterial.h"
#include "materials/emptymaterial.h"
#include "materials/generalmaterial.h"
#include "materials/ironmaterial.h"
#include "materials/magnetmaterial.h"
#include "materials/windingmaterial.h"

void registerMaterialClasses()
{
    QPersistence::registerClass(ConductorMaterial::persistentClassRecord);
    QPersistence::registerClass(EmptyMaterial::persistentClassRecord);
    QPersistence::registerClass(GeneralMaterial::persistentClassRecord);
    QPersistence::registerClass(IronMaterial::persistentClassRecord);
    QPersistence::registerClass(MagnetMaterial::persistentClassRecord);
    QPersistence::registerClass(WindingMaterial::persistentClassRecord);
    installEmptyRegionMaterial();
}
