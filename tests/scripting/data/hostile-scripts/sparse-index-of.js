// A rotor whose pole geometry searches an empty array that claims 2^32 - 1
// elements: the built-in indexOf looks at every one of them.
function Rotor() {
    this.start = 0;
}

Rotor.prototype.getGeometry = function () {
    var a = [];
    a.length = 4294967295;
    a.indexOf(1);
    return [];
};

Rotor.prototype.getMaterials = function () {
    return [];
};

var rotor = new Rotor();
