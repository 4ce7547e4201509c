// Open rectangular slot: parallel walls running straight from the air gap to
// a flat bottom, the whole slot width open to the air gap (form-wound coils).
include("lib/geometry.js");
include("lib/statorslot.js");
include("lib/parameterform.js");
include("lib/statorscript.js");

var statorParameters = [
    {name: "Hs", label: "Slot depth", unit: "mm", min: 0.1, max: 1000, tip: "Hs: depth of the slot from the air-gap circle to the bottom"},
    {name: "Bs", label: "Slot width", unit: "mm", min: 0.1, max: 1000, tip: "Bs: width of the slot"},
    {name: "Hw", label: "Wedge depth", unit: "mm", min: 0, max: 100, tip: "Hw: depth of the wedge that closes the slot at the air gap"},
    {name: "Rb", label: "Bottom corner radius", unit: "mm", min: 0, max: 100, tip: "Rb: radius of the corners of the slot bottom"}
];

function statorSlotOf(s) {
    return {wall: "parallelSlot", Sds: s.Hs, Ws: s.Bs, Ods: s.Hw, Ows: s.Bs, Tas: 0,
            Rcs: s.Rb, Rcs_ag: 0, bottom: "Flat", Dch: 0, Rch: 0, Tach: 0,
            names: {Sds: "Hs", Ws: "Bs", Ods: "Hw", Ows: "Bs", Rcs: "Rb"}};
}

defineStator({
    Hs: round2(0.6 * statorYokeDepth()),
    Bs: round2(0.45 * statorPitchAtAirgap()),
    Hw: round2(0.08 * statorPitchAtAirgap()),
    Rb: round2(0.03 * statorPitchAtAirgap())
});
