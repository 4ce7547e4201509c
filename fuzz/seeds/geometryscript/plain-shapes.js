function Rotor() { this.start = 0; this.w = 4; }
Rotor.prototype.getGeometry = function () {
    return [new Segment(0, 20, this.w, 20), new Segment(this.w, 20, this.w, 30), new Arc(45, 90, 30, 0, 0),
            new Arc(45, 90, 20, 0, 0), new Segment(0, 20, 0, 30)];
};
Rotor.prototype.getMaterials = function () { return [new IronMaterial(1, 25)]; };
var rotor = new Rotor();
