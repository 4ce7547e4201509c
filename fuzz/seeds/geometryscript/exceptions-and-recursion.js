function Rotor() { this.start = 0; }
function deeper(n) { return n > 0 ? deeper(n - 1) + 1 : 0; }
Rotor.prototype.getGeometry = function () {
    try { deeper(1e6); } catch (e) { console.log(e.message); }
    throw new RangeError("no shapes");
};
Rotor.prototype.getMaterials = function () { return null; };
var rotor = new Rotor();
