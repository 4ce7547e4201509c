// Interior V magnets of an inner rotor: two rectangular magnets per pole in a
// V opening towards the rotor surface, a central iron bridge between them and
// an air barrier at the outer end of each magnet.
include("lib/geometry.js");
include("lib/parameterform.js");
include("lib/rotorscript.js");

var rotorParameters = [
    {name: "Dv", label: "V depth", unit: "mm", min: 0.1, max: 1000, tip: "Dv: depth of the V's inner corner below the rotor surface"},
    {name: "Av", label: "V angle", unit: "\u00b0", min: 20, max: 180, tip: "Av: angle between the two magnets (180: a flat bar)"},
    {name: "Wm", label: "Magnet length", unit: "mm", min: 0.1, max: 1000, tip: "Wm: length of each magnet"},
    {name: "Hm", label: "Magnet thickness", unit: "mm", min: 0.1, max: 1000, tip: "Hm: thickness of each magnet"},
    {name: "Cb", label: "Centre bridge", unit: "mm", min: 0.01, max: 100, tip: "Cb: half width of the iron bridge between the two magnets"},
    {name: "Wb", label: "Barrier length", unit: "mm", min: 0, max: 100, tip: "Wb: length of the air barrier at each magnet's outer end"}
];

function rotorPoleOf(r) {
    if (!motor.isInnerRotor())
        return {error: "Interior V magnets are drawn for inner rotors only."};
    var beta = halfPoleSector(motor.rotorNumberPolePairs);
    var Ri = motor.rotorInnerRadius, Ro = motor.rotorOuterRadius;
    // The centre bridge keeps the two magnets of a pole apart: magnets that
    // touch on the pole axis would pinch the iron into a single point.
    if (!(r.Dv > 0) || !(r.Wm > 0) || !(r.Hm > 0) || !(r.Cb > 0) || !(r.Wb >= 0) || !(r.Av >= 20 && r.Av <= 180))
        return {error: "Interior V magnets: Dv, Wm, Hm and Cb must be positive, Wb at least 0, Av between 20 and 180 degrees."};
    var h = Geo.rad(r.Av / 2);
    var u = Geo.pt(Math.sin(h), Math.cos(h));   // along the magnet, outwards
    var v = Geo.pt(Math.cos(h), -Math.sin(h));  // across the magnet
    var P0 = Geo.pt(r.Cb, Ro - r.Dv);
    var P1 = Geo.add(P0, Geo.mul(u, r.Wm));
    var P2 = Geo.add(P1, Geo.mul(v, r.Hm));
    var P3 = Geo.add(P0, Geo.mul(v, r.Hm));
    var Q1 = Geo.add(P1, Geo.mul(u, r.Wb));
    var Q2 = Geo.add(P2, Geo.mul(u, r.Wb));
    var corners = [P0, P1, P2, P3, Q1, Q2];
    for (var i = 0; i < corners.length; ++i) {
        var c = corners[i];
        if (!(Geo.len(c) < Ro) || !(Geo.len(c) > Ri) || !(Geo.angle(c) > 90 - beta) || c.x < 0)
            return {error: "Interior V magnets: the magnets do not fit the pole (check Dv, Av, Wm, Hm, Cb, Wb)."};
    }
    var d = new Drawing();
    d.line(P0, P1).line(P1, P2).line(P2, P3).line(P3, P0);
    if (r.Wb > 0)
        d.line(P1, Q1).line(Q1, Q2).line(Q2, P2);
    var centre = Geo.mul(Geo.add(P0, P2), 0.5);
    var materials = [magnetPoint("Parallel", centre, 180 - r.Av / 2)];
    if (r.Wb > 0) {
        var b = Geo.mul(Geo.add(P1, Q2), 0.5);
        materials.push(new GeneralMaterial(b.x, b.y));
    }
    var ironRadius = Math.min(Geo.len(P0), Geo.len(P3), Geo.len(P2));
    var iron = Geo.polar((Ri + ironRadius) / 2, 90 - beta / 2);
    materials.push(new IronMaterial(iron.x, iron.y));
    return {drawing: d, materials: materials};
}

// Defaults that fit the machine the script is loaded into: the longest magnet
// that fits, shortened to 80 %.
var vDefaults = (function () {
    var depth = rotorDepth();
    var pitch = rotorPolePitchAtAirgap();
    var r = {Dv: Math.round(0.3 * depth * 100) / 100, Av: 120, Hm: Math.round(Math.max(0.5, 0.05 * depth) * 100) / 100,
             Cb: Math.round(Math.max(0.3, 0.02 * pitch) * 100) / 100, Wb: 0, Wm: 0};
    var lo = 0, hi = 2 * motor.rotorOuterRadius;
    for (var i = 0; i < 60; ++i) {
        r.Wm = (lo + hi) / 2;
        r.Wb = 0.15 * r.Wm;
        if (rotorPoleOf(r).error) hi = r.Wm; else lo = r.Wm;
    }
    r.Wm = Math.floor(100 * 0.8 * lo) / 100;
    r.Wb = Math.floor(100 * 0.15 * r.Wm) / 100;
    return r;
})();

defineRotor(vDefaults);
