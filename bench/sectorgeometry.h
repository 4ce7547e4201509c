#pragma once

// The machine sector as a reference mesher is given it: the regions' real
// boundaries as lines and circular arcs over the whole sector (each item's
// half span with its mirror image, turned over the sector as our build
// replicates its mesh), the annuli our mesh covers (the sliding band and the
// hole inside the innermost diameter left out), the air-gap rings as arcs,
// and our size rule as a function of the point:
//
// - nowhere larger than the size bound;
// - in the air gap, the chord of the rings that bound the layer (the finer of
//   the two), as the last build laid them;
// - next to an arc, its chord as our arc division starts it (the chord of the
//   initial height, not longer than the bound);
// - away from the air gap and the arcs, growing by `grading` per millimetre.
//
// Nothing here depends on the reference mesher.

#include "core/document.h"
#include "geometry/jsarc.h"
#include "geometry/jsline.h"
#include "mesh/motormeshbuilder.h"

#include <QLineF>
#include <QPointF>
#include <QTransform>
#include <QVector>

#include <algorithm>
#include <cmath>

namespace sectorgeometry {

struct Arc
{
    QPointF centre;
    double radius = 0;
    double from = 0; // degrees, counter-clockwise to from + span
    double span = 0;
    double chord = 0; // the size our arc division starts with next to it
};

struct Ring
{
    double radius = 0;
    double chord = 0; // length of one of its chords
};

struct Sector
{
    double from = 0; // degrees; the sector runs counter-clockwise over `span`
    double span = 360;
    QVector<QPair<double, double>> annuli; // inner and outer radius of each meshed annulus
    QVector<QLineF> lines;
    QVector<Arc> arcs;
    QVector<double> ringRadii; // the air-gap rings, arcs over the sector
    // Our size rule.
    double sizeBound = 0;
    double grading = 0.5;
    double gapInner = 0, gapOuter = 0; // the air gap's radii
    QVector<Ring> rings;               // from the inner air-gap boundary out, the boundaries included

    bool fullCircle() const { return span >= 360 - 1e-9; }

    // The air gap's share of the rule at the radius.
    double airgapSize(double r) const
    {
        if (rings.isEmpty())
            return sizeBound;
        double size = sizeBound;
        if (r <= gapInner)
            size = rings.first().chord + grading * (gapInner - r);
        else if (r >= gapOuter)
            size = rings.last().chord + grading * (r - gapOuter);
        else
            for (int i = 0; i + 1 < rings.size(); ++i)
                if (r <= rings.at(i + 1).radius) {
                    size = std::min(rings.at(i).chord, rings.at(i + 1).chord);
                    break;
                }
        return std::min(size, sizeBound);
    }
};

// The shapes of one item's half span, with their mirror image, turned over
// the sector as the build replicates the item.
inline void addItemShapes(Sector &sector, const MeshItemInput &input)
{
    JsShapePtrList shapes = input.geometryValid ? input.shapes : JsShapePtrList();
    if (shapes.isEmpty())
        for (double r : {input.innerRadius, input.outerRadius})
            if (r > 1e-9)
                shapes.append(JsShapePtr(new JsArc(input.a1, input.a2, r, QPointF(), true)));
    if (!(input.pitch > 0))
        return;
    const int copies = std::max(1, qRound(input.periodAngle / input.pitch));
    const double offset = input.condition == MeshBoundary::None ? 0.0 : (input.periodAngle - input.pitch) / 2.0;
    for (int i = 0; i < copies; ++i) {
        const double turn = offset - i * input.pitch;
        for (bool mirror : {false, true}) {
            QTransform t;
            t.rotate(turn);
            if (mirror)
                t.scale(-1, 1);
            for (const JsShapePtr &shape : qAsConst(shapes)) {
                if (shape->type() == JsShape::Line) {
                    const auto *line = static_cast<const JsLine *>(shape.data());
                    if (line->length() > 1e-9)
                        sector.lines.append(QLineF(t.map(line->p1()), t.map(line->p2())));
                } else if (shape->type() == JsShape::Arc) {
                    const JsArc arc = static_cast<const JsArc *>(shape.data())->counterClockwise();
                    const double span = std::abs(arc.spanAngle());
                    if (!(arc.radius() > 1e-9) || !(span > 1e-9))
                        continue;
                    ArcMesh record(&arc);
                    const int n = MotorMeshBuilder::chordCount(record, input.sizeBound, 0);
                    Arc a;
                    a.centre = t.map(arc.center());
                    a.radius = arc.radius();
                    a.span = span;
                    // A mirror image runs the other way round: it starts where
                    // the original's image ends.
                    a.from = mirror ? 180.0 - arc.angle1() - span + turn : arc.angle1() + turn;
                    a.chord = std::min(arc.length() / std::max(1, n), input.sizeBound);
                    sector.arcs.append(a);
                }
            }
        }
    }
}

// The sector of the document as our last build meshed it.
inline Sector sector(const Document &document, const MotorMeshBuilder &builder, double grading)
{
    Sector s;
    const double P = document.periodAngle();
    s.span = qFuzzyCompare(P, 360.0) ? 360.0 : P;
    s.from = 90.0 - s.span / 2.0;
    s.sizeBound = document.sizeBoundMesh();
    s.grading = grading;

    const int L = document.airgapNumberLayers();
    const double m = document.isInnerRotor() ? document.rotorOuterDiameter() / 2 : document.statorOuterDiameter() / 2;
    const double h = document.airgap() / L;
    const double radii[] = {document.statorInnerDiameter() / 2, document.statorOuterDiameter() / 2,
                            document.rotorInnerDiameter() / 2, document.rotorOuterDiameter() / 2};
    const double rmin = *std::min_element(std::begin(radii), std::end(radii));
    const double rmax = *std::max_element(std::begin(radii), std::end(radii));
    // The sliding band is the middle layer.
    s.annuli.append({rmin, m + (L - 1) / 2 * h});
    s.annuli.append({m + (L + 1) / 2 * h, rmax});
    s.gapInner = m;
    s.gapOuter = m + L * h;

    const double spanRadians = s.span * M_PI / 180.0;
    for (const AirgapRing &ring : builder.airgapRings()) {
        s.ringRadii.append(ring.radius);
        if (ring.chords > 0)
            s.rings.append({ring.radius, ring.radius * spanRadians / ring.chords});
    }
    if (!s.rings.isEmpty()) {
        s.rings.prepend({m, s.rings.first().chord});
        s.rings.append({m + L * h, s.rings.last().chord});
    }
    addItemShapes(s, builder.statorInput());
    addItemShapes(s, builder.rotorInput());
    return s;
}

} // namespace sectorgeometry
