// Import of the earlier analysis program's projects: a project read whole
// goes into the document through the setters of the document, its winding
// and its materials.

#include "exchange/legacymatimporter.h"

#include "core/document.h"
#include "materials/materials.h"
#include "scripting/scriptobject.h"

#include <algorithm>

void LegacyMatImporter::apply()
{
    const LegacyMatProject &p = m_project;
    Document *d = m_document;

    d->setMachineType(p.machineType);
    d->setStatorOuterDiameter(p.statorOuterDiameter);
    d->setStatorInnerDiameter(p.statorInnerDiameter);
    d->setStatorNumberSlots(p.statorNumberSlots);
    // The rotor faces the stator across the air gap, from the diameters as
    // the document took them.
    if (p.machineType == Document::MachineType::InnerRotor)
        d->setRotorOuterDiameter((d->statorInnerDiameter() / 2 - p.airgap) * 2);
    else
        d->setRotorInnerDiameter((d->statorOuterDiameter() / 2 + p.airgap) * 2);
    d->setLaminationLength(p.laminationLength);
    d->setAxialRotorSkew(p.axialRotorSkew);
    d->setAxialStatorSkew(p.axialStatorSkew);
    d->winding()->setNumberLayers(p.numberLayers);
    d->winding()->setLayersOrientation(p.layersOrientation);
    d->setStatorScript(p.statorScript);
    if (!p.statorDrawn)
        d->statorScriptObject()->setProperties(p.statorScriptParameters);

    if (p.rotor.present) {
        d->setRotorNumberPolePairs(p.rotor.polePairs);
        d->setRotorOuterDiameter(p.rotor.outerDiameter);
        d->setRotorInnerDiameter(p.rotor.innerDiameter);
        d->setRotorScript(p.drawingSource);
        d->setRotorPoleGeometry(p.rotor.shapes);
        d->setRotorMaterialPoints(p.rotor.points);
    }
    if (p.stator.present) {
        d->setStatorOuterDiameter(p.stator.outerDiameter);
        d->setStatorInnerDiameter(p.stator.innerDiameter);
        d->setStatorScript(p.drawingSource);
        d->setStatorSlotGeometry(p.stator.shapes);
        d->setStatorMaterialPoints(p.stator.points);
    }

    applyWinding();

    Materials *materials = d->materials();
    const QString notAssigned = QStringLiteral("Not assigned");
    if (p.statorWindingMaterial != notAssigned)
        materials->setStatorWindingMaterial(p.statorWindingMaterial);
    if (p.statorIronMaterial != notAssigned)
        materials->setStatorIronMaterial(p.statorIronMaterial);
    materials->setStatorIronStacking(p.statorIronStacking);
    if (p.rotorIronMaterial != notAssigned)
        materials->setRotorIronMaterial(p.rotorIronMaterial);
    materials->setRotorIronStacking(p.rotorIronStacking);
    materials->setRotorMagnetMaterial(p.magnetMaterial);
    materials->setRotorMagnetSegmentsAxialDirection(p.magnetSegments);
    materials->setStatorWindingTemperature(p.windingTemperature);
    materials->setRotorMagnetTemperature(p.magnetTemperature);

    d->setAirgapNumberLayers(p.airGap.numberLayers);
    d->setAirgapMeshSlices(p.airGap.meshSlices);
    d->setBoundaryConditionMode(Document::Manual);
    if (p.boundaryCondition == QLatin1String("Antiperiodic"))
        d->setBoundaryCondition(Document::Antiperiodic);
    else if (p.boundaryCondition == QLatin1String("Periodic"))
        d->setBoundaryCondition(Document::Periodic);
    else
        d->setBoundaryCondition(Document::None);
}

void LegacyMatImporter::applyWinding()
{
    const LegacyMatProject &p = m_project;
    Winding *winding = m_document->winding();
    const bool manual = p.layoutMethod == QLatin1String("Manual");
    const bool fromFile = p.layoutMethod == QLatin1String("From file");

    winding->setParallelPaths(p.parallelPaths);
    winding->setStrandsConductor(p.strands);
    if (p.wireSizeMethod == QLatin1String("AWG")) {
        winding->setWireSizeMethod(Winding::WireSizeMethod::AWG);
        winding->setWireSize(p.wireSize);
    } else if (p.wireSizeMethod == QLatin1String("SWG")) {
        winding->setWireSizeMethod(Winding::WireSizeMethod::SWG);
        winding->setWireSize(p.wireSize);
    } else if (p.wireSizeMethod == QLatin1String("Wire diameter")) {
        winding->setWireSizeMethod(Winding::WireSizeMethod::WireDiameter);
        winding->setWireDiameter(p.wireDiameter);
    } else if (p.wireSizeMethod == QLatin1String("Slot fill factor")) {
        winding->setWireSizeMethod(Winding::WireSizeMethod::FillFactor);
        winding->setCoilFillFactor(p.fillFactor);
    }
    if (p.circuit == QLatin1String("StarConnection"))
        winding->setCircuit(Winding::Circuit::StarConnection);
    else if (p.circuit == QLatin1String("DeltaConnection"))
        winding->setCircuit(Winding::Circuit::DeltaConnection);
    if (p.layoutMethod == QLatin1String("Automatic")) {
        winding->setModeLayoutCoils(Winding::ModeLayoutCoils::Automatic);
    } else if (manual || fromFile) {
        winding->setModeLayoutCoils(manual ? Winding::ModeLayoutCoils::Manual : Winding::ModeLayoutCoils::FromFile);
        winding->setLayoutCoils(p.layouts);
        if (fromFile) {
            int topLayer = -1, topGroup = 1;
            for (const Winding::CoilList &phase : qAsConst(p.layouts))
                for (const Winding::Coil &coil : phase) {
                    topLayer = std::max({topLayer, coil.fromLayer, coil.toLayer});
                    topGroup = std::max(topGroup, coil.group);
                }
            winding->setNumberLayers(topLayer + 1);
            winding->setParallelPaths(topGroup);
        }
    }
    winding->setNumberTurns(p.conductors / std::max(1, winding->numberLayers()));
    if (winding->modeLayoutCoils() != Winding::ModeLayoutCoils::FromFile)
        winding->restoreCoilSpan(p.coilSpan, false);
    const bool autoOverhang = p.overhangMethod == QLatin1String("Automatic");
    winding->setAutoCalcEndAxialOverhang(autoOverhang);
    if (!autoOverhang)
        winding->setEndAxialOverhang(p.overhang);
    const bool autoInductance = p.inductanceMethod == QLatin1String("Automatic");
    winding->setAutoCalcEndInductance(autoInductance);
    if (!autoInductance)
        winding->setEndInductance(p.inductance);
    const bool autoResistance = p.resistanceMethod == QLatin1String("Automatic");
    winding->setAutoCalcPhaseResistance(autoResistance);
    if (!autoResistance)
        winding->setPhaseResistance(p.resistance);
}
