/*
 * Puts the functions and constructors for geometry and materials on the engine's global object,
 * where scripts find them by name. Each registerConstructor call takes the engine and gives back
 * the value stored under the script's name. This has to run before a script that uses one of these
 * names.
 */
#include "scripting/scriptconstructors.h"

#include "scripting/arcprototype.h"
#include "scripting/conductormaterialprototype.h"
#include "scripting/lineprototype.h"
#include "scripting/segmentcoupling.h"
#include "scripting/slotdivision.h"
#include "scripting/generalmaterialprototype.h"
#include "scripting/ironmaterialprototype.h"
#include "scripting/magnetparallelmaterialprototype.h"
#include "scripting/magnetradialmaterialprototype.h"
#include "scripting/windingmaterialprototype.h"

#include <QScriptEngine>

void installScriptConstructors(QScriptEngine *engine)
{
    QScriptValue global = engine->globalObject();
    // The 0 is only the length property that scripts see on the function; a call can still pass
    // arguments, which native code reads from its context.
    global.setProperty(QStringLiteral("couplingSegments"), engine->newFunction(couplingSegments, 0));
    global.setProperty(QStringLiteral("divideSlotHorizontal_cpp"), engine->newFunction(divideSlotHorizontal, 0));
    // Scripts know LinePrototype's class as Segment, so changing this text breaks scripts that use
    // it.
    global.setProperty(QStringLiteral("Segment"), LinePrototype::registerConstructor(engine));
    global.setProperty(QStringLiteral("Arc"), ArcPrototype::registerConstructor(engine));
    global.setProperty(QStringLiteral("GeneralMaterial"), GeneralMaterialPrototype::registerConstructor(engine));
    global.setProperty(QStringLiteral("IronMaterial"), IronMaterialPrototype::registerConstructor(engine));
    global.setProperty(QStringLiteral("ConductorMaterial"), ConductorMaterialPrototype::registerConstructor(engine));
    global.setProperty(QStringLiteral("WindingMaterial"), WindingMaterialPrototype::registerConstructor(engine));
    global.setProperty(QStringLiteral("MagnetRadialMaterial"), MagnetRadialMaterialPrototype::registerConstructor(engine));
    global.setProperty(QStringLiteral("MagnetParallelMaterial"),
                       MagnetParallelMaterialPrototype::registerConstructor(engine));
}
