#pragma once

// Enters the six material classes into the persistent-class registry.  Their
// records also register themselves during static initialisation; calling this
// keeps them linked into every program that reads streams and is harmless when
// repeated.
void registerMaterialClasses();

// Lets the regions of the geometry (Subdomain) copy, compare, describe and
// paint materials.  Done when a program with material classes starts, and by
// registerMaterialClasses().
void installSubdomainMaterialHooks();
