// A rotor whose materials join 10^8 empty elements: the built-in join makes
// a text of 2 x 10^8 characters, element by element.
function Rotor() {
    this.start = 0;
}

Rotor.prototype.getGeometry = function () {
    return [];
};

Rotor.prototype.getMaterials = function () {
    new Array(100000000).join("xy");
    return [];
};

var rotor = new Rotor();
