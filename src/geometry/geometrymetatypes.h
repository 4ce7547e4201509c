#pragma once

// Registers the value types of the script geometry with Qt's meta-type system
// (type names, data-stream operators, string converters).  Called once by
// registerMetaTypes().
void registerGeometryMetaTypes();
