#pragma once

// Enters the six material classes into the persistent-class registry.  Their
// records also register themselves during static initialisation; calling this
// keeps them linked into every program that reads streams and is harmless when
// repeated.
void registerMaterialClasses();

// Gives a new region of the geometry (Subdomain) the empty material.  Done
// when a program with material classes starts, and by registerMaterialClasses().
void installEmptyRegionMaterial();
