// The common frame of the bundled stator scripts: a Stator object with the
// script's parameters, its geometry and materials from buildStatorSlot, and
// its parameter form.  A script defines statorParameters (the form) and
// statorSlotOf(stator) (the slot description), then calls defineStator with
// the default values.

function defineStator(defaults) {
    Stator = function () {
        for (var name in defaults)
            this[name] = defaults[name];
    };
    Stator.prototype.build = function () {
        return buildStatorSlot(statorSlotOf(this));
    };
    Stator.prototype.getGeometry = function () {
        var slot = this.build();
        return slot.error ? parameterError(slot.error) : slot.shapes;
    };
    Stator.prototype.getMaterials = function () {
        var slot = this.build();
        return slot.error ? [] : slot.materials;
    };
    stator = new Stator();
    createStatorUI = function (widget) {
        statorUI = new StatorUI(buildParameterForm(widget, stator, statorParameters));
        statorUI.updateUI();
    };
    StatorUI = function (editors) {
        this.editors = editors;
    };
    StatorUI.prototype.updateUI = function () {
        var e = this.editors;
        if (e.Rcs && stator.bottomCornerType !== undefined)
            e.Rcs.enabled = String(stator.bottomCornerType).toLowerCase() !== "round";
        if (e.Rch && e.Dch) {
            e.Rch.enabled = stator.Dch > 0;
            if (e.Tach)
                e.Tach.enabled = stator.Dch > 0;
        }
    };
}

// Defaults that fit the machine the script is loaded into.
function statorPitchAtAirgap() {
    var Rg = motor.isInnerRotor() ? motor.statorInnerRadius : motor.statorOuterRadius;
    return 2 * Math.PI * Rg / Math.max(1, motor.statorNumberSlots);
}

function statorYokeDepth() {
    return Math.abs(motor.statorOuterRadius - motor.statorInnerRadius);
}

function round2(v) {
    return Math.round(v * 100) / 100;
}

var statorCommonParameters = [
    {name: "Sds", label: "Slot depth", unit: "mm", min: 0.1, max: 1000, tip: "Sds: depth of the slot on its axis, from the air-gap circle to the slot bottom"},
    {name: "Ws", label: "Slot width", unit: "mm", min: 0.1, max: 1000, tip: "Ws: width of the slot where the walls start, above the tooth tips"},
    {name: "Ods", label: "Opening depth", unit: "mm", min: 0, max: 100, tip: "Ods: depth of the straight slot opening"},
    {name: "Ows", label: "Opening width", unit: "mm", min: 0.1, max: 1000, tip: "Ows: width of the slot opening"},
    {name: "Tas", label: "Tooth tip angle", unit: "\u00b0", min: 0, max: 89, tip: "Tas: angle of the tooth tips against the horizontal"},
    {name: "bottomCornerType", label: "Slot bottom", choices: ["Flat", "Round"], tip: "bottomCornerType: flat bottom with rounded corners, or a round bottom"},
    {name: "Rcs", label: "Bottom corner radius", unit: "mm", min: 0, max: 100, tip: "Rcs: radius of the corners of a flat slot bottom"},
    {name: "Rcs_ag", label: "Tooth tip radius", unit: "mm", min: 0, max: 100, tip: "Rcs_ag: radius of the tooth-tip corners at the air gap"},
    {name: "Dch", label: "Channel diameter", unit: "mm", min: 0, max: 1000, tip: "Dch: diameter of a cooling channel in the yoke (0: none)"},
    {name: "Rch", label: "Channel radius", unit: "mm", min: 0, max: 10000, tip: "Rch: radius of the channel centre (0: middle of the yoke)"},
    {name: "Tach", label: "Channel angle", unit: "\u00b0", min: 0, max: 180, tip: "Tach: angle of the channel centre from the slot axis towards the tooth"}
];

// The slot description of the scripts whose parameters are the common ones
// (statorCommonParameters), for a wall kind of statorslot.js.
function commonStatorSlot(wall, s) {
    return {wall: wall, Sds: s.Sds, Ws: s.Ws, Ods: s.Ods, Ows: s.Ows, Tas: s.Tas,
            Rcs: s.Rcs, Rcs_ag: s.Rcs_ag, bottom: s.bottomCornerType, Dch: s.Dch, Rch: s.Rch, Tach: s.Tach};
}
