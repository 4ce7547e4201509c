#pragma once

// Registers the system's value types with Qt's meta-type system: their names
// and data-stream operators, so that a QVariant holding one can be written and
// read (the undo history relies on this), and the persistent material classes.
// Runs during static initialisation and again from the Application and Document
// constructors; only the first call does the work.
void registerMetaTypes();

// Registers conversions to QString, so that QVariant::toString() gives a
// readable text for magnets and material-point lists (the undo log and the
// command texts).  Only the first call does the work.
void registerStringConverters();
