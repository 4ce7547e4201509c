// Stator slot with parallel walls (constant slot width), tooth tips with a
// straight opening, flat or round bottom, optional cooling channel.
include("lib/geometry.js");
include("lib/statorslot.js");
include("lib/parameterform.js");
include("lib/statorscript.js");

var statorParameters = statorCommonParameters;

function statorSlotOf(s) {
    return commonStatorSlot("parallelSlot", s);
}

defineStator({
    Sds: round2(0.6 * statorYokeDepth()),
    Ws: round2(0.45 * statorPitchAtAirgap()),
    Ods: round2(0.04 * statorPitchAtAirgap()),
    Ows: round2(0.12 * statorPitchAtAirgap()),
    Tas: 20,
    Rcs: round2(0.04 * statorPitchAtAirgap()),
    Rcs_ag: 0,
    Dch: 0,
    Rch: 0,
    Tach: 0,
    bottomCornerType: "Flat"
});
