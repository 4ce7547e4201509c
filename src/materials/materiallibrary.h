#pragma once

#include "materials/materialconductordescribe.h"
#include "materials/materialirondescribe.h"
#include "materials/materialmagnetdescribe.h"

#include <QList>
#include <QString>

// The material library: plain text files, one material a file, in the folders
// "conductor", "iron" and "magnet" under a library root.  Each folder is read
// once per run, on first use; the program never writes to it.

// Root of the library that ships with the studio: in the studio's assets
// (beside the application, installed under share, or in the checkout the
// program was built from), else "../assets/materials" or "assets/materials"
// beside the application.
QString bundledMaterialsDirectory();

// The root whose folder of that kind ("conductor", "iron" or "magnet") this
// run reads: the one the suite's settings or the installation choose
// (materialsDirectory()) when it has that folder, else the bundled library
// (logged as a warning), else the chosen one, whose missing folder the reader
// reports.
QString materialLibraryRoot(const QString &kind);

// Readers of one library root (the folder that holds "conductor", "iron" and
// "magnet").  A missing folder or an unreadable file is logged and skipped.
QList<MaterialConductorDescribe> readConductorMaterials(const QString &root);
QList<MaterialIronDescribe> readIronMaterials(const QString &root);
QList<MaterialMagnetDescribe> readMagnetMaterials(const QString &root);

// Readers of one library file; false when it cannot be opened.
bool readConductorMaterialFile(const QString &filePath, MaterialConductorDescribe *material);
bool readIronMaterialFile(const QString &filePath, MaterialIronDescribe *material);
bool readMagnetMaterialFile(const QString &filePath, MaterialMagnetDescribe *material);

// The library of this run, read on the first call.
const QList<MaterialConductorDescribe> &conductorMaterials();
const QList<MaterialIronDescribe> &ironMaterials();
const QList<MaterialMagnetDescribe> &magnetMaterials();

// The first record of that exact (case-sensitive) name, or null.  The pointer
// stays valid for the rest of the run.
const MaterialConductorDescribe *findConductorMaterial(const QString &name);
const MaterialIronDescribe *findIronMaterial(const QString &name);
const MaterialMagnetDescribe *findMagnetMaterial(const QString &name);
