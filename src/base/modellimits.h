#pragma once

#include <QtGlobal>

// What the motor model supports.  Files and scripts may hold larger values;
// the document keeps them, reports them through its geometry error word and
// generates nothing from them.
namespace ModelLimits {

// Largest diameter of stator or rotor, in mm (20 m).
constexpr double kMaximumDiameter = 20000.0;
// Most stator slots and rotor pole pairs of one machine.
constexpr int kMaximumStatorSlots = 1000;
constexpr int kMaximumPolePairs = 500;
// Most segments of one imported drawing (a rotor pole or a stator slot), and
// most regions in it.
constexpr int kMaximumDrawingSegments = 10000;
constexpr int kMaximumDrawingRegions = 1000;
// Most coils of one phase: at most one per slot and layer (8 layers at most).
constexpr int kMaximumCoilsPerPhase = kMaximumStatorSlots * 8;

// Most air-gap mesh slices (the mesh editor's range).
constexpr int kMaximumAirgapMeshSlices = 20;

// A stored preview picture larger than this (pixels per side) is not decoded;
// the studio draws its previews at most 2048 pixels a side.
constexpr int kMaximumStoredPreviewSide = 8192;

// Largest simulation data a project can hold: what fits into one QByteArray,
// with room to spare for the rest of the project.
constexpr qint64 kMaximumSimulationDataSize = (qint64(1) << 31) - (qint64(1) << 20);

} // namespace ModelLimits
