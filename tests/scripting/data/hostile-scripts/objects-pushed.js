// A rotor whose materials keep every object they make: memory grows by
// a little at every statement, without end.
function Rotor() {
    this.start = 0;
}

Rotor.prototype.getGeometry = function () {
    return [];
};

Rotor.prototype.getMaterials = function () {
    var kept = [];
    while (true)
        kept.push({x: kept.length, y: [kept.length]});
};

var rotor = new Rotor();
