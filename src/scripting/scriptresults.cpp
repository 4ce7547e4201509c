/*
 * Turns a script material object into a native material point by trying the six script material
 * classes one after another.
 */
#include "scripting/scriptresults.h"

#include "scripting/conductormaterialprototype.h"
#include "scripting/generalmaterialprototype.h"
#include "scripting/ironmaterialprototype.h"
#include "scripting/magnetparallelmaterialprototype.h"
#include "scripting/magnetradialmaterialprototype.h"
#include "scripting/windingmaterialprototype.h"

#include <QObject>

namespace {

// Copies the position and a clone of the material of a script material of class T.
template<typename T>
bool take(QObject *object, MaterialPoint *point)
{
    const T *prototype = qobject_cast<T *>(object);
    // A failed cast, also that of a null object, leaves the point untouched, so the next class can
    // be tried.
    if (!prototype)
        return false;
    point->valid = true;
    point->position = prototype->JsMaterialPoint::pos;
    point->material = prototype->clone();
    return true;
}

} // namespace

bool materialPointFromScriptObject(QObject *object, MaterialPoint *point)
{
    // The chain stops at the first class that matches, so at most one material is cloned.
    return take<GeneralMaterialPrototype>(object, point) || take<IronMaterialPrototype>(object, point)
        || take<MagnetRadialMaterialPrototype>(object, point) || take<MagnetParallelMaterialPrototype>(object, point)
        || take<WindingMaterialPrototype>(object, point) || take<ConductorMaterialPrototype>(object, point);
}
