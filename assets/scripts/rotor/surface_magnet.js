// Surface-mounted arc magnets: magnets of constant thickness on the rotor
// surface facing the air gap (outer surface of an inner rotor, inner surface
// of an outer rotor), air between the magnets.
include("lib/geometry.js");
include("lib/parameterform.js");
include("lib/rotorscript.js");

var rotorParameters = [
    {name: "Hm", label: "Magnet thickness", unit: "mm", min: 0.1, max: 1000, tip: "Hm: radial thickness of the magnets"},
    {name: "alpha_m", label: "Magnet arc / pole pitch", min: 0.05, max: 1, decimals: 3, step: 0.01,
     tip: "alpha_m: the magnet arc as a fraction of the pole pitch"},
    magnetizationParameter
];

function rotorPoleOf(r) {
    var beta = halfPoleSector(motor.rotorNumberPolePairs);
    var inner = motor.isInnerRotor();
    var Ri = motor.rotorInnerRadius, Ro = motor.rotorOuterRadius;
    if (!(r.Hm > 0) || r.Hm >= Ro - Ri)
        return {error: "Surface magnets: the thickness Hm must be positive and smaller than the rotor depth."};
    if (!(r.alpha_m > 0) || r.alpha_m > 1)
        return {error: "Surface magnets: alpha_m must lie in (0, 1]."};
    var Rm = inner ? Ro - r.Hm : Ri + r.Hm;  // iron surface under the magnets
    var Rgap = inner ? Ro : Ri;
    var theta = r.alpha_m * beta;           // half magnet arc
    var d = new Drawing();
    d.arc(Geo.pt(0, 0), Rm, 90 - beta, 90);
    if (r.alpha_m < 1)
        d.line(Geo.polar(Rm, 90 - theta), Geo.polar(Rgap, 90 - theta));
    var mid = (Rm + Rgap) / 2;
    var materials = [
        new IronMaterial(Geo.polar(inner ? (Ri + Rm) / 2 : (Rm + Ro) / 2, 90 - beta / 2).x,
                         Geo.polar(inner ? (Ri + Rm) / 2 : (Rm + Ro) / 2, 90 - beta / 2).y),
        magnetPoint(r.magnetization, Geo.polar(mid, 90 - theta / 2), 90)
    ];
    if (r.alpha_m < 1) {
        var air = Geo.polar(mid, 90 - (beta + theta) / 2);
        materials.push(new GeneralMaterial(air.x, air.y));
    }
    return {drawing: d, materials: materials};
}

defineRotor({
    Hm: Math.round(Math.max(0.5, 0.1 * rotorDepth()) * 100) / 100,
    alpha_m: 0.8,
    magnetization: "Parallel"
});
