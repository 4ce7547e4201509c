// Spoke magnets: radial magnets between the poles, magnetised across their
// thickness towards the pole between them, with an iron bridge to the air
// gap and an optional air barrier at the other end; inner or outer rotor.
include("lib/geometry.js");
include("lib/parameterform.js");
include("lib/rotorscript.js");

var rotorParameters = [
    {name: "Wm", label: "Magnet thickness", unit: "mm", min: 0.1, max: 1000, tip: "Wm: thickness of a spoke magnet (across the pole border)"},
    {name: "Hm", label: "Magnet length", unit: "mm", min: 0.1, max: 1000, tip: "Hm: radial length of a spoke magnet"},
    {name: "Dm", label: "Bridge", unit: "mm", min: 0.1, max: 100, tip: "Dm: radial iron bridge between the magnet and the air gap"},
    {name: "Hb", label: "Barrier height", unit: "mm", min: 0, max: 1000, tip: "Hb: radial height of the air barrier at the far end of the magnet (0: none)"}
];

function rotorPoleOf(r) {
    var beta = halfPoleSector(motor.rotorNumberPolePairs);
    var inner = motor.isInnerRotor();
    var Ri = motor.rotorInnerRadius, Ro = motor.rotorOuterRadius;
    if (!(r.Wm > 0) || !(r.Hm > 0) || !(r.Dm > 0) || r.Hb < 0)
        return {error: "Spoke magnets: Wm, Hm and Dm must be positive and Hb at least 0."};
    var e = 90 - beta;
    var along = Geo.polar(1, e);
    var across = Geo.polar(1, e + 90);           // towards the pole axis
    var rGap = inner ? Ro - r.Dm : Ri + r.Dm;     // magnet end at the air gap
    var rFar = inner ? rGap - r.Hm : rGap + r.Hm; // magnet end away from it
    var rBarrier = inner ? rFar - r.Hb : rFar + r.Hb;
    var half = r.Wm / 2;
    if (!(rBarrier > Ri) || !(rBarrier < Ro) || !(rGap > Ri) || !(rGap < Ro))
        return {error: "Spoke magnets: the magnet does not fit the rotor depth (check Hm, Dm, Hb)."};
    var innerCorner = Geo.add(Geo.mul(along, Math.min(rFar, rBarrier, rGap)), Geo.mul(across, half));
    var outerCorner = Geo.add(Geo.mul(along, Math.max(rFar, rBarrier, rGap)), Geo.mul(across, half));
    if (!(Geo.angle(innerCorner) < 90 - 1e-6) || !(Geo.len(innerCorner) > Ri) || !(Geo.len(outerCorner) < Ro))
        return {error: "Spoke magnets: the magnet thickness Wm does not fit the pole (check Wm, Hm, Dm, Hb)."};
    function at(radius, offset) { return Geo.add(Geo.mul(along, radius), Geo.mul(across, offset)); }
    var d = new Drawing();
    d.line(at(rGap, 0), at(rGap, half)).line(at(rGap, half), at(rFar, half)).line(at(rFar, 0), at(rFar, half));
    var materials = [magnetPoint("Parallel", at((rGap + rFar) / 2, half / 2), e + 90)];
    if (r.Hb > 0) {
        d.line(at(rFar, half), at(rBarrier, half)).line(at(rBarrier, 0), at(rBarrier, half));
        var b = at((rFar + rBarrier) / 2, half / 2);
        materials.push(new GeneralMaterial(b.x, b.y));
    }
    // The iron of the pole: halfway in angle between the magnet's face and the
    // pole axis, at the middle of the magnet.
    var face = at((rGap + rFar) / 2, half);
    var iron = Geo.polar(Geo.len(face), (Geo.angle(face) + 90) / 2);
    materials.push(new IronMaterial(iron.x, iron.y));
    return {drawing: d, materials: materials};
}

defineRotor({
    Wm: Math.round(Math.max(0.5, Math.min(0.15 * rotorPolePitchAtAirgap(), 0.1 * motor.rotorOuterRadius)) * 100) / 100,
    Hm: Math.round(0.55 * rotorDepth() * 100) / 100,
    Dm: Math.round(Math.max(0.3, 0.03 * rotorDepth()) * 100) / 100,
    Hb: Math.round(0.1 * rotorDepth() * 100) / 100
});
