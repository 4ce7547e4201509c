function Rotor() { this.start = 0; }
Rotor.prototype.getGeometry = function () {
    var s = 'x', kept = [];
    while (s.length < 1e9) {
        s = s + s;
        kept.push(s[0], {s: s});
    }
    return [];
};
Rotor.prototype.getMaterials = function () { return []; };
var rotor = new Rotor();
