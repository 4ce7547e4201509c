function Rotor() { this.start = 0; }
Rotor.prototype.getGeometry = function () {
    var a = [];
    for (var i = 0; i < 1000; ++i)
        a.push('abcdefghij' + i);
    var t = a.join(',') + String(a) + JSON.stringify({a: a, b: [a, a]});
    var b = new Array(5000000);
    b.indexOf(1);
    return t.length > 0 ? [new Segment(0, 0, 1, 1)] : [];
};
Rotor.prototype.getMaterials = function () {
    return [1, 2, 3].map(function (x) { return new IronMaterial(x, x); });
};
var rotor = new Rotor();
