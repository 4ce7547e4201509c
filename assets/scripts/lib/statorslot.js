// The half slot shared by the bundled stator scripts: the right half (x >= 0)
// of the slot centred on the +y axis, between the sector edge at 90 - 180/Ns
// degrees and the axis, for inner-rotor machines (slot opening towards the
// bore) and outer-rotor machines (slot opening towards the outer diameter).
//
// Slot description s (lengths in mm, angles in degrees):
//   wall: "parallelSlot" (walls parallel to the slot axis) or "parallelTooth"
//         (walls parallel to the tooth axis)
//   Sds   slot depth on the axis, from the air-gap circle to the slot bottom
//   Ws    slot width where the walls start (above the tooth tips)
//   Ods   depth of the straight slot opening
//   Ows   width of the slot opening
//   Tas   angle of the tooth tips against the horizontal
//   Rcs   radius of the corners at the slot bottom ("Flat" bottom only)
//   Rcs_ag radius of the tooth-tip corners at the air gap
//   bottom "Flat" (flat bottom with corner radius Rcs) or "Round" (a bottom
//         arc tangent to the walls)
//   Dch, Rch, Tach  cooling channel in the yoke: diameter (0: none), radius
//         of its centre (0: middle of the yoke) and angle of its centre from
//         the slot axis towards the tooth
//   names  the script's own names of these quantities, for the messages
//         ({Sds: "Hs", ...}); a quantity without a name is fixed by the script
// The winding area is divided into the document's number of layers, one
// region each, of equal area: stacked bands (upper/lower) or, for left/right
// layers, the axis plus stacked bands in each half.
//
// Every parameter is checked: the result is either a slot that lies inside
// its half pitch with one material point in each of its regions, or {error}
// with a message that names the parameters to change.

function buildStatorSlot(s) {
    // The script's names of the quantities given, joined for a message.
    function names() {
        var list = [];
        for (var i = 0; i < arguments.length; ++i) {
            var key = arguments[i];
            var name = s.names ? s.names[key] : key;
            if (name)
                list.push(name);
        }
        if (list.length < 2)
            return list.join("");
        return list.slice(0, -1).join(", ") + " or " + list[list.length - 1];
    }
    function fail(text) {
        return {error: "Stator slot: " + text};
    }
    var Ns = motor.statorNumberSlots;
    if (!(Ns >= 2))
        return {error: "The number of stator slots must be at least 2."};
    if (s.wall === "parallelTooth" && Ns < 3)
        return {error: "Slot walls parallel to the tooth axis need at least 3 stator slots."};
    var inner = motor.isInnerRotor();
    var sgn = inner ? 1 : -1;                  // direction of the slot depth along +y
    var Rg = inner ? motor.statorInnerRadius : motor.statorOuterRadius; // air-gap circle
    var Rb = inner ? motor.statorOuterRadius : motor.statorInnerRadius; // back of the yoke
    if (!(Math.abs(Rb - Rg) > 0))
        return {error: "The stator outer diameter must be larger than its inner diameter."};
    var alpha = halfSlotSector(Ns);
    var edge = 90 - alpha;
    var sinAlpha = Math.sin(Geo.rad(alpha));

    if (!(s.Sds > 0))
        return fail("the slot depth " + names("Sds") + " must be positive.");
    if (!(s.Ws > 0))
        return fail("the slot width " + names("Ws") + " must be positive.");
    if (!(s.Ows > 0))
        return fail("the opening width " + names("Ows") + " must be positive.");
    if (s.Ows > s.Ws + 1e-9)
        return fail("the opening width " + names("Ows") + " must not exceed the slot width " + names("Ws") + ".");
    if (!(s.Ods >= 0))
        return fail("the opening depth " + names("Ods") + " must not be negative.");
    if (!(s.Tas >= 0 && s.Tas < 90))
        return fail("the tooth tip angle " + names("Tas") + " must lie between 0 and 90 degrees.");
    if (!(s.Rcs >= 0) || !(s.Rcs_ag >= 0))
        return fail("the corner radii " + names("Rcs", "Rcs_ag") + " must not be negative.");
    // Sizes below the drawing's resolution (the regions are built with a
    // tolerance of a hundred-thousandth of the machine) would leave slivers.
    var resolution = 1e-4 * Math.max(Rg, Rb);
    var sizes = ["Sds", "Ws", "Ows", "Ods", "Rcs", "Rcs_ag", "Dch"];
    for (var z = 0; z < sizes.length; ++z) {
        var size = s[sizes[z]];
        if (size > 0 && size < resolution && names(sizes[z]))
            return fail(names(sizes[z]) + " must be 0 or at least " + resolution.toPrecision(2) + " mm.");
    }
    var yBottom = Rg + sgn * s.Sds;
    if (sgn * (Rb - yBottom) <= 0)
        return fail("the slot depth " + names("Sds") + " reaches through the yoke.");
    // The opening has to start on the bore inside the half pitch.
    if (!(s.Ows / 2 < Rg * sinAlpha))
        return fail("the opening width " + names("Ows") + " does not fit the slot pitch of " + Ns + " slots.");

    var d = new Drawing();
    var points = [];

    // Tooth tip corner at the air gap, with its fillet.
    var xo = s.Ows / 2;
    var A = Geo.pt(xo, Math.sqrt(Rg * Rg - xo * xo));
    var B = Geo.pt(xo, A.y + sgn * s.Ods);
    var C = Geo.pt(s.Ws / 2, B.y + sgn * (s.Ws / 2 - xo) * Math.tan(Geo.rad(s.Tas)));
    var wallStart = A;          // where the opening wall begins
    var boreEnd = Geo.angle(A); // where the tooth's part of the bore ends
    var r = s.Rcs_ag > 0 ? s.Rcs_ag : 0;
    if (r > 0) {
        // The fillet touches the opening wall within its depth and the bore;
        // a larger radius has no such fillet.
        var Rf = inner ? Rg + r : Rg - r;
        var fy2 = Rf > 0 ? Rf * Rf - (xo + r) * (xo + r) : 0;
        var F = fy2 > 0 ? Geo.pt(xo + r, Math.sqrt(fy2)) : null;
        var onLine = F ? Geo.pt(xo, F.y) : null;
        if (!F || sgn * (B.y - onLine.y) < 0)
            return fail("the tooth tip radius " + names("Rcs_ag") + " is too large for the slot opening; reduce it or increase "
                        + names("Ods") + ".");
        var T = Geo.mul(F, Rg / Rf);
        var aT = Geo.angle(Geo.sub(T, F));
        if (inner)
            d.arc(F, r, 180, aT);
        else
            d.arc(F, r, aT, 180);
        wallStart = onLine;
        boreEnd = Geo.angle(T);
    }
    if (boreEnd > 90 || boreEnd < edge)
        return fail("the opening width " + names("Ows", "Rcs_ag") + " does not fit the slot pitch of " + Ns + " slots.");
    // The wedge line closes the opening beyond the bore, also on the slot axis.
    if (!(sgn * (C.y - Rg) > resolution))
        return fail("the slot opening does not reach beyond the bore on the slot axis; increase " + names("Ods", "Tas") + ".");
    if (!(Geo.angle(C) > edge) || !(Geo.angle(B) > edge))
        return fail("the slot width " + names("Ws") + " does not fit the slot pitch of " + Ns + " slots.");
    d.arc(Geo.pt(0, 0), Rg, edge, boreEnd);
    d.arc(Geo.pt(0, 0), Rg, boreEnd, 90);
    d.line(wallStart, B).line(B, C);

    // Slot wall and bottom, collected as an outline from C to the axis.
    var outline = [];
    var wallDir = s.wall === "parallelTooth"
        ? Geo.mul(Geo.pt(Math.sin(Geo.rad(alpha)), Math.cos(Geo.rad(alpha))), sgn)
        : Geo.pt(0, sgn);
    function wallAt(y) { return Geo.add(C, Geo.mul(wallDir, (y - C.y) / wallDir.y)); }
    var bottomType = String(s.bottom).toLowerCase();
    var yAxisBottom;
    if (bottomType === "round") {
        // Bottom arc centred on the axis, tangent to the wall, its top at yBottom.
        var lo = 1e-6, hi = Math.abs(yBottom - C.y) + s.Ws;
        var n = Geo.pt(wallDir.y, -wallDir.x);  // normal of the wall
        function gap(rb) {
            var P = Geo.pt(0, yBottom - sgn * rb);
            return Math.abs((P.x - C.x) * n.x + (P.y - C.y) * n.y) - rb;
        }
        for (var it = 0; it < 100; ++it) {
            var mid = (lo + hi) / 2;
            if (gap(mid) > 0) lo = mid; else hi = mid;
        }
        var rb = (lo + hi) / 2;
        var P = Geo.pt(0, yBottom - sgn * rb);
        var k = (P.x - C.x) * n.x + (P.y - C.y) * n.y;
        var Tw = Geo.sub(P, Geo.mul(n, k));
        if (sgn * (Tw.y - C.y) <= 0)
            return fail("the round slot bottom does not fit below the tooth tips; increase " + names("Sds") + " or reduce " + names("Ws") + ".");
        var aw = Geo.angle(Geo.sub(Tw, P));
        d.line(C, Tw);
        if (inner) {
            if (aw > 180) aw -= 360;
            d.arc(P, rb, aw, 90);
        } else {
            d.arc(P, rb, 270, aw < 90 ? aw + 360 : aw);
        }
        outline.push(C, Tw);
        outline = outline.concat(arcPoints(P, rb, inner ? aw : 270, inner ? 90 : (aw < 90 ? aw + 360 : aw), !inner).slice(1));
        yAxisBottom = yBottom;
    } else {
        var K = wallAt(yBottom);
        if (sgn * (K.y - C.y) <= 0)
            return fail("the slot bottom lies above the tooth tips; increase " + names("Sds") + ".");
        var axisBottom = Geo.pt(0, yBottom);
        var f = filletLines(K, C, axisBottom, s.Rcs);
        if (!f && s.Rcs > 0 && names("Rcs"))
            return fail("the corner radius " + names("Rcs") + " is too large for the slot bottom; reduce it or increase "
                        + names("Sds", "Ws") + ".");
        if (f) {
            d.line(C, f.ta).arc(f.c, f.r, f.a1, f.a2).line(f.tb, axisBottom);
            outline.push(C, f.ta);
            var ccwFromWall = Geo.dist(Geo.add(f.c, Geo.polar(f.r, f.a1)), f.ta) < 1e-6;
            outline = outline.concat(arcPoints(f.c, f.r, f.a1, f.a2, !ccwFromWall).slice(1));
            outline.push(axisBottom);
        } else {
            d.line(C, K).line(K, axisBottom);
            outline.push(C, K, axisBottom);
        }
        yAxisBottom = yBottom;
    }
    // The walls and the bottom stay inside the half pitch and the yoke.
    for (var w = 0; w < outline.length; ++w) {
        var q = outline[w];
        if (q.x > 1e-9 && !(Geo.angle(q) > edge))
            return fail("the slot width " + names("Ws") + " does not fit the slot pitch of " + Ns + " slots at depth " + names("Sds") + ".");
        if (!(sgn * (Rb - Geo.len(q)) > 0))
            return fail("the slot reaches through the yoke; reduce " + names("Sds", "Ws") + ".");
    }
    var wedgeAxis = Geo.pt(0, C.y);
    d.line(wedgeAxis, C);                     // between the slot opening and the winding

    // Back of the yoke.
    d.arc(Geo.pt(0, 0), Rb, edge, 90);

    // Regions: the slot opening (air).
    var xOpen = xo / 2;
    var yOpenBore = Math.sqrt(Rg * Rg - xOpen * xOpen);
    points.push(new GeneralMaterial(xOpen, (yOpenBore + C.y) / 2));

    // The winding: the half polygon from the wedge line to the bottom.
    var half = [wedgeAxis].concat(outline);
    var layers = motor.statorNumberSlotLayers;
    if (!(layers === 1 || layers === 2 || layers === 4 || layers === 8))
        return fail(layers + " winding layers are not supported (1, 2, 4 or 8 layers).");
    var leftRight = layers > 1 && motor.isStatorSlotLayersOrientationLeftRight();
    var bands = leftRight ? layers / 2 : layers;
    if (leftRight)
        d.line(wedgeAxis, Geo.pt(0, yAxisBottom));
    var heights = equalAreaHeights(half, bands, C.y, yAxisBottom);
    var bounds = [C.y].concat(heights).concat([yAxisBottom]);
    for (var i = 0; i < heights.length; ++i)
        d.line(Geo.pt(0, heights[i]), Geo.pt(polygonRightX(half, heights[i]), heights[i]));
    for (var layer = 0; layer < bands; ++layer) {
        var yMid = (bounds[layer] + bounds[layer + 1]) / 2;
        var wp = new WindingMaterial(polygonRightX(half, yMid) / 2, yMid);
        wp.layer = layer + 1;
        points.push(wp);
    }

    // Cooling channel in the yoke.
    var slotFar = inner ? 0 : Rb + 1e9;
    for (var j = 0; j < outline.length; ++j)
        slotFar = inner ? Math.max(slotFar, Geo.len(outline[j])) : Math.min(slotFar, Geo.len(outline[j]));
    var yoke = Math.abs(Rb - slotFar);
    var channel = null;
    if (!(s.Dch >= 0) || !(s.Rch >= 0) || !(s.Tach >= 0))
        return fail("the cooling channel " + names("Dch", "Rch", "Tach") + " must not be negative.");
    if (s.Dch > 0) {
        var rc = s.Rch > 0 ? s.Rch : (slotFar + Rb) / 2;
        var ac = 90 - (s.Tach || 0);
        var cc = Geo.polar(rc, ac);
        var rad = s.Dch / 2;
        var onAxis = Math.abs(ac - 90) < 1e-9, onEdge = Math.abs(ac - edge) < 1e-9;
        var distEdge = rc * Math.sin(Geo.rad(ac - edge));
        // Clear of the slot and of the back of the yoke, and either centred on
        // the slot or tooth axis or clear of it.
        if (!(sgn * (rc - slotFar) > rad) || !(sgn * (Rb - rc) > rad) || ac > 90 || ac < edge
            || (!onAxis && cc.x < rad) || (!onEdge && distEdge < rad))
            return fail("the cooling channel " + names("Dch", "Rch", "Tach") + " does not fit in the yoke of the half slot.");
        if (onAxis)
            d.arc(cc, rad, 270, 450);
        else if (onEdge)
            d.arc(cc, rad, edge, edge + 180);     // the half on the slot's side of the tooth axis
        else
            d.arc(cc, rad, 0, 360);
        var inside = onAxis ? Geo.add(cc, Geo.pt(rad / 2, 0))
                            : onEdge ? Geo.add(cc, Geo.polar(rad / 2, edge + 90)) : cc;
        points.push(new GeneralMaterial(inside.x, inside.y));
        channel = {c: cc, r: rad};
    }

    // Iron: near the back of the yoke, beside the tooth axis (or the slot
    // axis when a channel sits there).
    var ironRadius = Rb - sgn * 0.1 * yoke;
    var ip = Geo.polar(ironRadius, 90 - 0.95 * alpha);
    if (channel && Geo.dist(ip, channel.c) < channel.r * 1.1)
        ip = Geo.polar(ironRadius, 90 - 0.05 * alpha);
    points.push(new IronMaterial(ip.x, ip.y));

    // Whatever the checks above let through: the slot stays in its half pitch.
    var r0 = Math.min(Rg, Rb), r1 = Math.max(Rg, Rb);
    if (shapeOutsideSector(d, edge, 90, r0, r1) || pointOutsideSector(points, edge, 90, r0, r1))
        return fail("the slot does not fit its half pitch of " + Ns + " slots; check "
                    + names("Sds", "Ws", "Ods", "Ows", "Tas", "Rcs", "Rcs_ag", "Dch", "Rch", "Tach") + ".");
    return {shapes: d.shapes(), materials: points, drawing: d};
}
