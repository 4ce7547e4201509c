// A rotor whose geometry doubles a text until its first character changes,
// which it never does: reading a character makes the engine build the whole
// text, twice as long at every turn, inside one statement.
function Rotor() {
    this.start = 0;
}

Rotor.prototype.getGeometry = function () {
    var s = 'x';
    while (true) {
        s = s + s;
        if (s[0] !== 'x')
            break;
    }
    return [];
};

Rotor.prototype.getMaterials = function () {
    return [];
};

var rotor = new Rotor();
