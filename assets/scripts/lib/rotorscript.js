// The common frame of the bundled rotor scripts: a Rotor object with the
// script's parameters, one half pole (the right half of the pole centred on
// the +y axis, between 90 - 180/(2p) and 90 degrees) from rotorPoleOf(rotor),
// and its parameter form.  rotorPoleOf returns {drawing, materials} or
// {error}.  The half pole always carries its two sector edges, so the
// document closes it over the whole pole pitch.

function defineRotor(defaults) {
    Rotor = function () {
        for (var name in defaults)
            this[name] = defaults[name];
    };
    Rotor.prototype.build = function () {
        var p = motor.rotorNumberPolePairs;
        if (!(p >= 1))
            return {error: "The number of rotor pole pairs must be at least 1."};
        if (!(motor.rotorOuterRadius > motor.rotorInnerRadius))
            return {error: "The rotor outer diameter must be larger than its inner diameter."};
        var pole = rotorPoleOf(this);
        if (pole.error)
            return pole;
        var beta = halfPoleSector(p);
        var Ri = motor.rotorInnerRadius, Ro = motor.rotorOuterRadius;
        // Whatever the script's own checks let through: the pole stays in its
        // half pitch.
        if (shapeOutsideSector(pole.drawing, 90 - beta, 90, Ri, Ro)
            || pointOutsideSector(pole.materials, 90 - beta, 90, Ri, Ro)) {
            var names = [];
            for (var i = 0; i < rotorParameters.length; ++i)
                if (!rotorParameters[i].choices)
                    names.push(rotorParameters[i].name);
            return {error: "Rotor pole: the pole does not fit its half pitch of " + p + " pole pairs; check "
                           + names.join(", ") + "."};
        }
        pole.drawing.line(Geo.polar(Ri, 90 - beta), Geo.polar(Ro, 90 - beta));
        pole.drawing.line(Geo.pt(0, Ri), Geo.pt(0, Ro));
        return {shapes: pole.drawing.shapes(), materials: pole.materials};
    };
    Rotor.prototype.getGeometry = function () {
        var pole = this.build();
        return pole.error ? parameterError(pole.error) : pole.shapes;
    };
    Rotor.prototype.getMaterials = function () {
        var pole = this.build();
        return pole.error ? [] : pole.materials;
    };
    rotor = new Rotor();
    createRotorUI = function (widget) {
        rotorUI = new RotorUI(buildParameterForm(widget, rotor, rotorParameters));
        rotorUI.updateUI();
    };
    RotorUI = function (editors) {
        this.editors = editors;
    };
    RotorUI.prototype.updateUI = function () {
    };
}

// A magnet material point: radial (about the origin, pointing away from it)
// or parallel along the given angle.
function magnetPoint(magnetization, pos, parallelAngle) {
    var m;
    if (String(magnetization).toLowerCase() === "radial") {
        m = new MagnetRadialMaterial(pos.x, pos.y);
        m.center = new QPointF(0, 0);
        m.direction = Direction.From;
    } else {
        m = new MagnetParallelMaterial(pos.x, pos.y);
        m.angle = parallelAngle;
    }
    return m;
}

function rotorPolePitchAtAirgap() {
    var R = motor.isInnerRotor() ? motor.rotorOuterRadius : motor.rotorInnerRadius;
    return Math.PI * R / Math.max(1, motor.rotorNumberPolePairs);
}

function rotorDepth() {
    return Math.abs(motor.rotorOuterRadius - motor.rotorInnerRadius);
}

var magnetizationParameter = {name: "magnetization", label: "Magnetisation", choices: ["Parallel", "Radial"],
                              tip: "magnetization: parallel (along the pole axis) or radial"};
