// Semi-closed slot with a round bottom: a narrow opening, sloped tooth tips,
// walls parallel to the tooth axis and a bottom arc tangent to both walls
// (random-wound coils).
include("lib/geometry.js");
include("lib/statorslot.js");
include("lib/parameterform.js");
include("lib/statorscript.js");

var statorParameters = [
    {name: "Hs", label: "Slot depth", unit: "mm", min: 0.1, max: 1000, tip: "Hs: depth of the slot on its axis, from the air-gap circle to the top of the bottom arc"},
    {name: "Bs", label: "Slot width", unit: "mm", min: 0.1, max: 1000, tip: "Bs: width of the slot above the tooth tips"},
    {name: "Bo", label: "Opening width", unit: "mm", min: 0.1, max: 1000, tip: "Bo: width of the slot opening"},
    {name: "Ho", label: "Opening depth", unit: "mm", min: 0, max: 100, tip: "Ho: depth of the straight slot opening"},
    {name: "Ta", label: "Tooth tip angle", unit: "\u00b0", min: 0, max: 89, tip: "Ta: angle of the tooth tips against the horizontal"},
    {name: "Rt", label: "Tooth tip radius", unit: "mm", min: 0, max: 100, tip: "Rt: radius of the tooth-tip corners at the air gap"}
];

function statorSlotOf(s) {
    return {wall: "parallelTooth", Sds: s.Hs, Ws: s.Bs, Ods: s.Ho, Ows: s.Bo, Tas: s.Ta,
            Rcs: 0, Rcs_ag: s.Rt, bottom: "Round", Dch: 0, Rch: 0, Tach: 0,
            names: {Sds: "Hs", Ws: "Bs", Ods: "Ho", Ows: "Bo", Tas: "Ta", Rcs_ag: "Rt"}};
}

defineStator({
    Hs: round2(0.55 * statorYokeDepth()),
    Bs: round2(0.45 * statorPitchAtAirgap()),
    Bo: round2(0.1 * statorPitchAtAirgap()),
    Ho: round2(0.04 * statorPitchAtAirgap()),
    Ta: 25,
    Rt: round2(0.02 * statorPitchAtAirgap())
});
