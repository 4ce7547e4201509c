#pragma once

class QScriptEngine;

// Installs the geometry natives and constructors on the engine's global
// object, in this order: "couplingSegments", "divideSlotHorizontal_cpp",
// "Segment", "Arc", "GeneralMaterial", "IronMaterial", "ConductorMaterial",
// "WindingMaterial", "Direction" with "MagnetRadialMaterial", and
// "MagnetParallelMaterial".
void installScriptConstructors(QScriptEngine *engine);
