// Geometry helpers shared by the bundled rotor and stator scripts.
// Points are plain {x, y} objects here; shapes are made with new Segment(...)
// and new Arc(...) only when a script returns them.
// Angles are in degrees, counter-clockwise from +x; lengths in mm.

var Geo = {
    rad: function (deg) { return deg * Math.PI / 180; },
    deg: function (rad) { return rad * 180 / Math.PI; },
    pt: function (x, y) { return {x: x, y: y}; },
    polar: function (r, deg) { return {x: r * Math.cos(Geo.rad(deg)), y: r * Math.sin(Geo.rad(deg))}; },
    add: function (a, b) { return {x: a.x + b.x, y: a.y + b.y}; },
    sub: function (a, b) { return {x: a.x - b.x, y: a.y - b.y}; },
    mul: function (a, k) { return {x: a.x * k, y: a.y * k}; },
    len: function (a) { return Math.sqrt(a.x * a.x + a.y * a.y); },
    unit: function (a) { var l = Geo.len(a); return {x: a.x / l, y: a.y / l}; },
    dist: function (a, b) { return Geo.len(Geo.sub(a, b)); },
    angle: function (a) {
        var d = Geo.deg(Math.atan2(a.y, a.x));
        return d < 0 ? d + 360 : d;
    },
    norm360: function (a) { a = a % 360; return a < 0 ? a + 360 : a; }
};

// A list of shapes with the points that describe them, so that a script can
// both return the shapes and sample its own outlines (areas, divisions).
function Drawing() {
    this.items = [];
}

Drawing.prototype.line = function (a, b) {
    if (Geo.dist(a, b) > 1e-6)
        this.items.push({kind: "line", a: a, b: b});
    return this;
};

// Counter-clockwise arc about c from angle a1 to a2 (degrees).
Drawing.prototype.arc = function (c, r, a1, a2) {
    if (r > 1e-6 && Math.abs(a2 - a1) > 1e-9)
        this.items.push({kind: "arc", c: c, r: r, a1: a1, a2: a2});
    return this;
};

Drawing.prototype.shapes = function () {
    var out = [];
    for (var i = 0; i < this.items.length; ++i) {
        var s = this.items[i];
        if (s.kind === "line")
            out.push(new Segment(s.a.x, s.a.y, s.b.x, s.b.y));
        else
            out.push(new Arc(s.a1, s.a2, s.r, s.c.x, s.c.y));
    }
    return out;
};

// Points along a counter-clockwise arc from a1 to a2; reversed when asked.
function arcPoints(c, r, a1, a2, reversed) {
    var span = a2 - a1;
    var n = Math.max(2, Math.ceil(Math.abs(span) / 2));
    var pts = [];
    for (var i = 0; i <= n; ++i)
        pts.push(Geo.add(c, Geo.polar(r, a1 + span * i / n)));
    return reversed ? pts.reverse() : pts;
}

// Fillet of radius r in the corner k between two lines that leave k towards
// the points towardA and towardB.  Gives the two tangent points and the
// counter-clockwise arc {c, r, a1, a2}; null when the radius does not fit.
function filletLines(k, towardA, towardB, r) {
    if (!(r > 0))
        return null;
    var ua = Geo.unit(Geo.sub(towardA, k));
    var ub = Geo.unit(Geo.sub(towardB, k));
    var cosT = ua.x * ub.x + ua.y * ub.y;
    var theta = Math.acos(Math.max(-1, Math.min(1, cosT)));
    if (theta < 1e-6 || Math.PI - theta < 1e-6)
        return null;
    var t = r / Math.tan(theta / 2);
    if (t >= Geo.dist(k, towardA) || t >= Geo.dist(k, towardB))
        return null;
    var ta = Geo.add(k, Geo.mul(ua, t));
    var tb = Geo.add(k, Geo.mul(ub, t));
    var bis = Geo.unit(Geo.add(ua, ub));
    var c = Geo.add(k, Geo.mul(bis, r / Math.sin(theta / 2)));
    var a1 = Geo.angle(Geo.sub(ta, c));
    var a2 = Geo.angle(Geo.sub(tb, c));
    if (Geo.norm360(a2 - a1) > 180) {
        var tmp = a1; a1 = a2; a2 = tmp;
    }
    if (a2 < a1)
        a2 += 360;
    return {ta: ta, tb: tb, c: c, r: r, a1: a1, a2: a2};
}

// Area of a closed polygon (shoelace, absolute).
function polygonArea(pts) {
    var s = 0;
    for (var i = 0; i < pts.length; ++i) {
        var a = pts[i], b = pts[(i + 1) % pts.length];
        s += a.x * b.y - b.x * a.y;
    }
    return Math.abs(s) / 2;
}

// The part of a polygon on one side of the horizontal line y = y0: keep
// points with y >= y0 (above true) or y <= y0 (above false).
function clipPolygonY(pts, y0, above) {
    var out = [];
    function inside(p) { return above ? p.y >= y0 : p.y <= y0; }
    for (var i = 0; i < pts.length; ++i) {
        var a = pts[i], b = pts[(i + 1) % pts.length];
        var ia = inside(a), ib = inside(b);
        if (ia)
            out.push(a);
        if (ia !== ib) {
            var t = (y0 - a.y) / (b.y - a.y);
            out.push({x: a.x + t * (b.x - a.x), y: y0});
        }
    }
    return out;
}

// The largest x at which the polygon's border crosses y = y0.
function polygonRightX(pts, y0) {
    var best = 0;
    for (var i = 0; i < pts.length; ++i) {
        var a = pts[i], b = pts[(i + 1) % pts.length];
        if ((a.y - y0) * (b.y - y0) <= 0 && Math.abs(b.y - a.y) > 1e-12) {
            var t = (y0 - a.y) / (b.y - a.y);
            best = Math.max(best, a.x + t * (b.x - a.x));
        } else if (Math.abs(a.y - y0) < 1e-12) {
            best = Math.max(best, a.x);
        }
    }
    return best;
}

// Heights that split a polygon into n bands of equal area, ordered from the
// side yStart towards yEnd (n - 1 heights).
function equalAreaHeights(pts, n, yStart, yEnd) {
    var total = polygonArea(pts);
    var startAbove = yStart > yEnd;
    var heights = [];
    for (var k = 1; k < n; ++k) {
        var target = total * k / n;
        var lo = Math.min(yStart, yEnd), hi = Math.max(yStart, yEnd);
        for (var it = 0; it < 80; ++it) {
            var mid = (lo + hi) / 2;
            var part = polygonArea(clipPolygonY(pts, mid, startAbove));
            var tooSmall = part < target;
            // The band from yStart grows as mid moves towards yEnd.
            if (startAbove === tooSmall)
                hi = mid;
            else
                lo = mid;
        }
        heights.push((lo + hi) / 2);
    }
    return heights;
}

// Whether a point lies in the sector between the angles a0 and a1 (degrees,
// 0 <= a0 < a1 <= 90) and the radii r0 and r1, within the margin
// eps (mm); strictly inside by eps when eps is negative.  A point on the
// origin lies in every sector that starts there.
function inSector(p, a0, a1, r0, r1, eps) {
    var r = Geo.len(p);
    if (!(r >= r0 - eps && r <= r1 + eps))
        return false;
    if (r <= Math.abs(eps))
        return r0 <= Math.abs(eps);
    // Distances to the two border rays, positive inside.
    var toFirst = p.y * Math.cos(Geo.rad(a0)) - p.x * Math.sin(Geo.rad(a0));
    var toSecond = p.x * Math.sin(Geo.rad(a1)) - p.y * Math.cos(Geo.rad(a1));
    return toFirst >= -eps && toSecond >= -eps;
}

// The first shape of a drawing that leaves the sector, or null.
function shapeOutsideSector(drawing, a0, a1, r0, r1) {
    var eps = 1e-7 * Math.max(1, r1);
    for (var i = 0; i < drawing.items.length; ++i) {
        var s = drawing.items[i];
        var pts = s.kind === "line" ? [s.a, s.b] : arcPoints(s.c, s.r, s.a1, s.a2, false);
        for (var k = 0; k < pts.length; ++k)
            if (!inSector(pts[k], a0, a1, r0, r1, eps))
                return s;
    }
    return null;
}

// The first material point that does not lie strictly inside the sector, or null.
function pointOutsideSector(points, a0, a1, r0, r1) {
    var eps = -1e-9 * Math.max(1, r1);
    for (var i = 0; i < points.length; ++i) {
        var p = {x: points[i].x, y: points[i].y};
        if (!inSector(p, a0, a1, r0, r1, eps))
            return points[i];
    }
    return null;
}

// Tells the user what is wrong with the parameters and gives no geometry.
function parameterError(text) {
    console.error(text);
    return [];
}

function halfSlotSector(numberSlots) {
    return 180 / numberSlots;
}

function halfPoleSector(polePairs) {
    return 90 / polePairs;
}
