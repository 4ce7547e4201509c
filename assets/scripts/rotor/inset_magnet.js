// Inset magnets: arc magnets sunk into the rotor surface facing the air gap,
// with iron teeth between them reaching the air gap.
include("lib/geometry.js");
include("lib/parameterform.js");
include("lib/rotorscript.js");

var rotorParameters = [
    {name: "Hm", label: "Magnet thickness", unit: "mm", min: 0.1, max: 1000, tip: "Hm: radial thickness of the magnets"},
    {name: "alpha_m", label: "Magnet arc / pole pitch", min: 0.05, max: 0.99, decimals: 3, step: 0.01,
     tip: "alpha_m: the magnet arc as a fraction of the pole pitch"},
    magnetizationParameter
];

function rotorPoleOf(r) {
    var beta = halfPoleSector(motor.rotorNumberPolePairs);
    var inner = motor.isInnerRotor();
    var Ri = motor.rotorInnerRadius, Ro = motor.rotorOuterRadius;
    if (!(r.Hm > 0) || r.Hm >= Ro - Ri)
        return {error: "Inset magnets: the thickness Hm must be positive and smaller than the rotor depth."};
    if (!(r.alpha_m > 0) || r.alpha_m >= 1)
        return {error: "Inset magnets: alpha_m must lie in (0, 1)."};
    var Rm = inner ? Ro - r.Hm : Ri + r.Hm;
    var Rgap = inner ? Ro : Ri;
    var theta = r.alpha_m * beta;
    var d = new Drawing();
    d.arc(Geo.pt(0, 0), Rm, 90 - theta, 90);
    d.line(Geo.polar(Rm, 90 - theta), Geo.polar(Rgap, 90 - theta));
    var iron = Geo.polar(inner ? (Ri + Rm) / 2 : (Rm + Ro) / 2, 90 - beta / 2);
    return {drawing: d, materials: [
        new IronMaterial(iron.x, iron.y),
        magnetPoint(r.magnetization, Geo.polar((Rm + Rgap) / 2, 90 - theta / 2), 90)
    ]};
}

defineRotor({
    Hm: Math.round(Math.max(0.5, 0.1 * rotorDepth()) * 100) / 100,
    alpha_m: 0.7,
    magnetization: "Parallel"
});
