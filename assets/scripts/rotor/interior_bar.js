// Interior single-bar magnets of an inner rotor: one rectangular magnet per
// pole buried under the rotor surface across the pole axis, with an air flux
// barrier at each end.
include("lib/geometry.js");
include("lib/parameterform.js");
include("lib/rotorscript.js");

var rotorParameters = [
    {name: "Dm", label: "Magnet depth", unit: "mm", min: 0.1, max: 1000, tip: "Dm: depth of the magnet's outer face below the rotor surface, on the pole axis"},
    {name: "Hm", label: "Magnet thickness", unit: "mm", min: 0.1, max: 1000, tip: "Hm: thickness of the magnet"},
    {name: "Wm", label: "Magnet width", unit: "mm", min: 0.1, max: 1000, tip: "Wm: width of the magnet"},
    {name: "Wb", label: "Barrier width", unit: "mm", min: 0, max: 1000, tip: "Wb: width of the air barrier at each magnet end"},
    magnetizationParameter
];

function rotorPoleOf(r) {
    if (!motor.isInnerRotor())
        return {error: "Interior bar magnets are drawn for inner rotors only."};
    var beta = halfPoleSector(motor.rotorNumberPolePairs);
    var Ri = motor.rotorInnerRadius, Ro = motor.rotorOuterRadius;
    if (!(r.Dm > 0) || !(r.Hm > 0) || !(r.Wm > 0) || r.Wb < 0)
        return {error: "Interior bar magnets: Dm, Hm and Wm must be positive and Wb at least 0."};
    var yTop = Ro - r.Dm, yBottom = yTop - r.Hm;
    var xm = r.Wm / 2, xb = xm + r.Wb;
    var far = Geo.pt(xb, yTop);
    if (!(Geo.len(far) < Ro) || !(Geo.angle(Geo.pt(xb, yBottom)) > 90 - beta) || !(yBottom > Ri))
        return {error: "Interior bar magnets: the magnet and its barriers do not fit the pole (check Dm, Hm, Wm, Wb)."};
    var d = new Drawing();
    d.line(Geo.pt(0, yTop), Geo.pt(xb, yTop));
    d.line(Geo.pt(0, yBottom), Geo.pt(xb, yBottom));
    d.line(Geo.pt(xm, yBottom), Geo.pt(xm, yTop));
    if (r.Wb > 0)
        d.line(Geo.pt(xb, yBottom), Geo.pt(xb, yTop));
    var yMid = (yTop + yBottom) / 2;
    var iron = Geo.polar((Ri + yBottom) / 2, 90 - beta / 2);
    var materials = [new IronMaterial(iron.x, iron.y), magnetPoint(r.magnetization, Geo.pt(xm / 2, yMid), 90)];
    if (r.Wb > 0)
        materials.push(new GeneralMaterial((xm + xb) / 2, yMid));
    return {drawing: d, materials: materials};
}

// Defaults that fit the machine the script is loaded into: the magnet and its
// barrier take 95 % of the room left by a bridge of 2 % of the radius.
var barDefaults = (function () {
    var beta = halfPoleSector(Math.max(1, motor.rotorNumberPolePairs));
    var Ro = motor.rotorOuterRadius;
    var Dm = Math.round(Math.max(0.5, 0.1 * rotorDepth()) * 100) / 100;
    var Hm = Math.round(Math.max(0.5, 0.08 * rotorDepth()) * 100) / 100;
    var yTop = Ro - Dm, yBottom = yTop - Hm;
    var room = Math.min(Math.sqrt(Math.pow(0.98 * Ro, 2) - yTop * yTop), yBottom * Math.tan(Geo.rad(Math.min(beta, 80))));
    return {Dm: Dm, Hm: Hm, Wm: Math.floor(200 * 0.8 * room) / 100, Wb: Math.floor(100 * 0.15 * room) / 100};
})();

defineRotor({
    Dm: barDefaults.Dm,
    Hm: barDefaults.Hm,
    Wm: barDefaults.Wm,
    Wb: barDefaults.Wb,
    magnetization: "Parallel"
});
