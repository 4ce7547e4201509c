#pragma once

// The machine the benches measure beside the bundled example: an inner rotor
// in a 300 mm stator with semi-closed round slots, interior V magnets and a
// double-layer winding, of the given slot and pole-pair counts.

#include "core/document.h"
#include "winding/winding.h"

inline void setUpBenchMachine(Document &document, int slotCount, int polePairs)
{
    document.setStatorOuterDiameter(300);
    document.setStatorInnerDiameter(180);
    document.setRotorOuterDiameter(176);
    document.setRotorInnerDiameter(60);
    document.setStatorNumberSlots(slotCount);
    document.setRotorNumberPolePairs(polePairs);
    document.winding()->setNumberLayers(2);
    document.setStatorScript(QStringLiteral("semi_closed_round_slot.js"));
    document.setRotorScript(QStringLiteral("interior_v.js"));
}
