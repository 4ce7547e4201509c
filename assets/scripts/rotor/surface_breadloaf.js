// Surface bread-loaf magnets of an inner rotor: each magnet sits with its
// flat base on a flat of the rotor iron and has a rounded top of its own
// radius; a clearance (sleeve) separates the tops from the rotor diameter.
include("lib/geometry.js");
include("lib/parameterform.js");
include("lib/rotorscript.js");

var rotorParameters = [
    {name: "Hm", label: "Magnet thickness", unit: "mm", min: 0.1, max: 1000, tip: "Hm: thickness of the magnet on the pole axis"},
    {name: "Wm", label: "Magnet width", unit: "mm", min: 0.1, max: 1000, tip: "Wm: width of the magnet base"},
    {name: "Rt", label: "Top radius", unit: "mm", min: 0.1, max: 10000, tip: "Rt: radius of the rounded magnet top"},
    {name: "Hs", label: "Sleeve clearance", unit: "mm", min: 0.01, max: 100, tip: "Hs: clearance between the magnet tops and the rotor diameter"},
    magnetizationParameter
];

function rotorPoleOf(r) {
    if (!motor.isInnerRotor())
        return {error: "Bread-loaf magnets are drawn for inner rotors only."};
    var beta = halfPoleSector(motor.rotorNumberPolePairs);
    var Ri = motor.rotorInnerRadius, Ro = motor.rotorOuterRadius;
    var yTop = Ro - r.Hs;
    var yBase = yTop - r.Hm;
    var w = r.Wm / 2;
    if (!(r.Hm > 0) || !(r.Wm > 0) || !(r.Hs > 0) || !(r.Rt >= w))
        return {error: "Bread-loaf magnets: Hm, Wm and Hs must be positive and Rt at least half of Wm."};
    if (!(yBase > Ri))
        return {error: "Bread-loaf magnets: the thickness Hm and the clearance Hs exceed the rotor depth."};
    var cy = yTop - r.Rt;
    var ySide = cy + Math.sqrt(r.Rt * r.Rt - w * w);
    if (!(ySide > yBase))
        return {error: "Bread-loaf magnets: the top radius Rt is too small for the thickness Hm."};
    var corner = Geo.pt(w, yBase);
    var cornerAngle = Geo.angle(corner);
    var Rir = Geo.len(corner);
    if (!(cornerAngle > 90 - beta) || !(Rir > Ri) || !(Geo.len(Geo.pt(w, ySide)) < yTop))
        return {error: "Bread-loaf magnets: the magnet width Wm does not fit the pole (check Wm, Hm, Rt, Hs)."};
    var d = new Drawing();
    d.line(Geo.pt(0, yBase), corner);
    d.line(corner, Geo.pt(w, ySide));
    d.arc(Geo.pt(0, cy), r.Rt, Geo.angle(Geo.pt(w, ySide - cy)), 90);
    d.arc(Geo.pt(0, 0), Rir, 90 - beta, cornerAngle);
    var iron = Geo.polar((Ri + Math.min(yBase, Rir)) / 2, 90 - beta / 2);
    var air = Geo.polar((Rir + Ro) / 2, (90 - beta + cornerAngle) / 2);
    return {drawing: d, materials: [
        new IronMaterial(iron.x, iron.y),
        magnetPoint(r.magnetization, Geo.pt(w / 2, (yBase + ySide) / 2), 90),
        new GeneralMaterial(air.x, air.y)
    ]};
}

// Defaults that fit the machine the script is loaded into: a base of 70 % of
// the half pole and a top whose rise over the base's half width is half the
// magnet thickness.
var breadloafDefaults = (function () {
    var beta = halfPoleSector(Math.max(1, motor.rotorNumberPolePairs));
    var Hm = Math.round(Math.max(0.5, 0.08 * rotorDepth()) * 100) / 100;
    var yBase = motor.rotorOuterRadius - 0.5 - Hm;
    var w = Math.min(yBase * Math.tan(Geo.rad(0.7 * Math.min(beta, 60))),
                     0.6 * Math.sqrt(Math.pow(motor.rotorOuterRadius - 0.5, 2) - yBase * yBase));
    var rise = 0.5 * Hm;
    return {Hm: Hm, Wm: Math.floor(200 * w) / 100, Rt: Math.ceil(100 * (w * w + rise * rise) / (2 * rise)) / 100};
})();

defineRotor({
    Hm: breadloafDefaults.Hm,
    Wm: breadloafDefaults.Wm,
    Rt: breadloafDefaults.Rt,
    Hs: 0.5,
    magnetization: "Parallel"
});
