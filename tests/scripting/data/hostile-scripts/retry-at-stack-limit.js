// A rotor whose pole geometry calls itself until the stack is full, catches
// the overflow and calls again: the calls double with every level, and no
// loop is there for the engine's own checks to see.
function Rotor() {
    this.start = 0;
}

function deeper(n) {
    try {
        return deeper(n + 1) + 1;
    } catch (e) {
        return deeper(n + 1);
    }
}

Rotor.prototype.getGeometry = function () {
    deeper(this.start);
    return [];
};

Rotor.prototype.getMaterials = function () {
    return [];
};

var rotor = new Rotor();
