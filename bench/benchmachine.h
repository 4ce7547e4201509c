#pragma once

// The machine the benches measure beside the bundled example: an inner rotor
// in a 300 mm stator with semi-closed round slots, interior V magnets and a
// double-layer winding, of the given slot and pole-pair counts.

#include "core/document.h"
#include "winding/winding.h"

// The slot and pole counts, a double-layer winding and the bench's scripts.
inline void setUpBenchSlotsAndScripts(Document &document, int slotCount, int polePairs)
{
    document.setStatorNumberSlots(slotCount);
    document.setRotorNumberPolePairs(polePairs);
    document.winding()->setNumberLayers(2);
    document.setStatorScript(QStringLiteral("semi_closed_round_slot.js"));
    document.setRotorScript(QStringLiteral("interior_v.js"));
}

inline void setUpBenchMachine(Document &document, int slotCount, int polePairs)
{
    document.setStatorOuterDiameter(300);
    document.setStatorInnerDiameter(180);
    document.setRotorOuterDiameter(176);
    document.setRotorInnerDiameter(60);
    setUpBenchSlotsAndScripts(document, slotCount, polePairs);
}

// The same machine grown with its slot count: from 48 slots on, the bore grows
// in proportion (so slot pitch, tooth and magnet widths stay those of the 48
// slot machine), while the radial build (yoke and slot depth, air gap, rotor
// depth) stays that of the 300 mm machine.  The triangle side is fixed at
// 10 mm, about one slot pitch, so the mesh density does not follow the
// diameter as the automatic size would.
inline void setUpScaledBenchMachine(Document &document, int slotCount, int polePairs)
{
    const double bore = 180.0 * slotCount / 48;
    document.setStatorOuterDiameter(bore + 120);
    document.setStatorInnerDiameter(bore);
    document.setRotorOuterDiameter(bore - 4);
    document.setRotorInnerDiameter(bore - 120);
    document.setAutoSizeBoundMesh(false);
    document.setSizeBoundMesh(10);
    setUpBenchSlotsAndScripts(document, slotCount, polePairs);
}
