// A rotor script that retries calls at the stack limit while it loads, as
// every project that uses it opens.
function deeper(n) {
    try {
        return deeper(n + 1) + 1;
    } catch (e) {
        return deeper(n + 1);
    }
}

function Rotor() {
    this.start = deeper(0);
}

Rotor.prototype.getGeometry = function () {
    return [];
};

Rotor.prototype.getMaterials = function () {
    return [];
};

var rotor = new Rotor();
