include("lib/geometry.js");
include("lib/parameterform.js");
include("lib/rotorscript.js");
var rotorParameters = [{name: "Hm", label: "Magnet", unit: "mm", min: 0.1, max: 1000, tip: "Hm"}];
function rotorPoleOf(r) {
    var beta = halfPoleSector(motor.rotorNumberPolePairs);
    var d = new Drawing();
    d.arc(Geo.pt(0, 0), motor.rotorOuterRadius - r.Hm, 90 - beta, 90);
    return {drawing: d, materials: [new IronMaterial(1, 1)]};
}
defineRotor({Hm: 2});
