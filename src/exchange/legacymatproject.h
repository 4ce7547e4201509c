#pragma once

#include "core/document.h"
#include "geometry/jsshapeptrlist.h"
#include "mesh/airgapsettings.h"
#include "materials/materialpoint.h"
#include "winding/winding.h"

#include <QString>
#include <QVariantMap>

// The drawing of one side in a project of the earlier analysis program, as the
// document takes it: the shapes of the half pitch and the material points.
struct LegacyMatDrawing
{
    bool present = false;
    int polePairs = 0; // the rotor's drawing only
    // Of the shapes, before they are snapped to the sector borders (mm).
    double outerDiameter = 0;
    double innerDiameter = 0;
    JsShapePtrList shapes;
    MaterialPointList points;
};

// What a project of the earlier analysis program holds, read and checked, in
// the units and forms of the setters of the document, its winding and its
// materials.  LegacyMatImporter::read fills it without a document (nor any
// application object); LegacyMatImporter::import then hands it to a document.
struct LegacyMatProject
{
    // "Geometry"
    Document::MachineType machineType = Document::MachineType::UnknownType;
    double statorOuterDiameter = 0;
    double statorInnerDiameter = 0;
    int statorNumberSlots = 0;
    double airgap = 0;
    double laminationLength = 0;
    double axialRotorSkew = 0;
    double axialStatorSkew = 0;
    int numberLayers = 1;
    Winding::LayersOrientation layersOrientation = Winding::LayersOrientation::UpperLower;
    // "parallel_tooth.js" or "parallel_slot.js" with its parameters, or the
    // name of a drawn stator.
    QString statorScript;
    QVariantMap statorScriptParameters;
    bool statorDrawn = false;

    // "DXFrotor" and "DXFstator"
    QString drawingSource; // "converted from <name>.mat"
    LegacyMatDrawing rotor;
    LegacyMatDrawing stator;

    // "Windings"
    int parallelPaths = 0;
    int strands = 0;
    int conductors = 0; // per slot
    int coilSpan = 0;
    QString wireSizeMethod;
    QString wireSize;
    double wireDiameter = 0;
    double fillFactor = 0;
    QString circuit;
    QString layoutMethod;
    Winding::LayoutCoils layouts;
    QString overhangMethod;
    double overhang = 0;
    QString inductanceMethod;
    double inductance = 0;
    QString resistanceMethod;
    double resistance = 0;

    // "Materials"
    QString statorWindingMaterial;
    QString statorIronMaterial;
    QString rotorIronMaterial;
    QString magnetMaterial;
    double statorIronStacking = 0;
    double rotorIronStacking = 0;
    int magnetSegments = 0;
    double windingTemperature = 0;
    double magnetTemperature = 0;

    // "Mesh": the air-gap layers and slices, and the boundary condition's
    // name as the earlier program wrote it.
    AirGapSettings airGap;
    QString boundaryCondition;
};
