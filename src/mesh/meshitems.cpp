// The rotor and stator items: half a pitch of the part meshed with its arcs
// cut into chords until no free vertex lies close to an arc, optimised, its
// auxiliary constraints taken out again and replicated over the sector.
#include "mesh/motormeshbuilder.h"

#include "geometry/geometrydata.h"
#include "geometry/geometrygenerator.h"
#include "geometry/geometryutils.h"
#include "geometry/polarpoint.h"
#include "geometry/shapelistoperations.h"
#include "mesh/cdt.h"
#include "mesh/meshrefinement.h"
#include "mesh/meshshapes.h"
#include "mesh/vertexwindowindex.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QMutexLocker>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace {
constexpr double kShapeBound = 0.125;
// The shape bound the last refinement of an item goes on to where it can
// (about 25.8 degrees): the mesh then keeps few triangles between that and
// the guaranteed angle, other than those in input corners narrower than it.
constexpr double kGoalShapeBound = 0.19;
// Meshings of one item against ever finer first air-gap rings at most (each
// about sqrt(2) times finer), besides those against the finer quality
// settings' rings.
constexpr int kMaxRingRounds = 10;

constexpr double kDegPerRad = 57.29577951308232;
// Chords of one arc at most: a chord height that small means a drawing far
// finer than any mesh the size bound asks for.
constexpr int kMaxChordsPerArc = 20000;
constexpr double kShortestChord = 0.01;
// Vertices the chords of one item's copies over the sector reach at most.
constexpr int kChordVertices = 500000;
// The chord height below which an arc needs no finer chords.
constexpr double kSmallestFactor = 1e-6;
// Elements that leave a point within this angle of each other (degrees) meet
// in a cusp.
constexpr double kCuspAngle = 1.0;

// The smallest angle the refinement keeps, in degrees.
double shapeBoundAngle()
{
    return std::asin(std::sqrt(kShapeBound)) * kDegPerRad;
}

// The point at t (0 at the first angle, 1 at the end) along an arc, which runs
// counter-clockwise from its first angle.
QPointF arcPointAt(const JsArc &arc, double t)
{
    return arc.center() + polarToPoint(arc.radius(), normalizeAngle(arc.angle1() + t * std::abs(arc.spanAngle())));
}

// An end of a line or arc and the unit direction the element leaves it in.
struct ShapeEnd
{
    const JsShape *shape;
    QPointF point;
    QPointF direction;
};

QPointF unit(const QPointF &v)
{
    const double length = std::hypot(v.x(), v.y());
    return length > 0 ? v / length : QPointF();
}

std::vector<ShapeEnd> shapeEnds(const JsShapePtrList &shapes)
{
    std::vector<ShapeEnd> ends;
    for (const JsShapePtr &shape : shapes) {
        if (shape->type() == JsShape::Line) {
            const QPointF p = shape->p1(), q = shape->p2();
            ends.push_back(ShapeEnd{shape.data(), p, unit(q - p)});
            ends.push_back(ShapeEnd{shape.data(), q, unit(p - q)});
        } else if (shape->type() == JsShape::Arc) {
            const auto &arc = static_cast<const JsArc &>(*shape);
            if (!(arc.radius() > kFuzzyZero) || !std::isfinite(arc.radius()))
                continue;
            // A chord of a thousandth of the arc leaves its end within a
            // fraction of a degree of the tangent.
            const QPointF p = arcPointAt(arc, 0), q = arcPointAt(arc, 1);
            ends.push_back(ShapeEnd{shape.data(), p, unit(arcPointAt(arc, 1e-3) - p)});
            ends.push_back(ShapeEnd{shape.data(), q, unit(arcPointAt(arc, 1 - 1e-3) - q)});
        }
    }
    return ends;
}
} // namespace

void MotorMeshBuilder::reportCapped(const QString &message, const MeshItemInput &input, int steps)
{
    // The cause is the size of the whole sector: the item's half pitch is
    // copied that many times.
    const QString part = input.rotor ? tr("pole") : tr("slot");
    const QString span = input.unitPitches > 1 ? tr("half a span of %1 %2 pitches").arg(input.unitPitches).arg(part)
                                               : tr("half a %1 pitch").arg(part);
    logCgalError(message, tr("the mesh is incomplete and is not kept: the refinement stopped after %1 steps, "
                             "since its %2 copies of %3 would give the sector more than %4 vertices, which "
                             "need more than the %5 MB of memory available")
                              .arg(steps)
                              .arg(input.halfPitches)
                              .arg(span)
                              .arg(m_maxSectorVertices)
                              .arg(m_budgetBytes / (1024 * 1024)));
    QMutexLocker lock(&m_errorMutex);
    m_times.capped = true;
}

CDT MotorMeshBuilder::createRotorMeshItem(MotorMeshBuilder *builder)
{
    return builder->createItem(builder->m_rotorInput, builder->m_rotorArcMeshes, &builder->m_times.rotorItemMs,
                               &builder->m_times.rotorLloydMs, &builder->m_times.rotorSteps,
                               &builder->m_rotorRingChords);
}

CDT MotorMeshBuilder::createStatorMeshItem(MotorMeshBuilder *builder)
{
    return builder->createItem(builder->m_statorInput, builder->m_statorArcMeshes, &builder->m_times.statorItemMs,
                               &builder->m_times.statorLloydMs, &builder->m_times.statorSteps,
                               &builder->m_statorRingChords);
}

CDT MotorMeshBuilder::createItem(const MeshItemInput &input, QList<ArcMesh> &arcs, qint64 *elapsedMs,
                                 qint64 *lloydMs, int *steps, int *ringChords)
{
    QElapsedTimer timer;
    timer.start();
    CDT result;
    MeshItemInput in = input;
    try {
        CDT refined;
        for (int round = 1;; ++round) {
            // Only the layer changes with the ring: the part's mesh stays.
            if (round == 1)
                refined = refineItem(in, arcs, steps);
            else
                replaceFirstRing(refined, in, steps);
            bool capped = in.maxRefineSteps > 0 && *steps >= in.maxRefineSteps;
            // The assembly puts a ring of whole chords in this ring's place:
            // where the refinement had to cut the chords, the layer is meshed
            // again against a finer ring (unless the refinement failed or met
            // its step limit, which another round would only meet again).
            auto piecesNow = [&] { return in.refineInAirgap && *steps >= 0 && !capped ? ringChordPieces(refined, in) : 1; };
            auto nextChords = [&](int pieces) -> qint64 {
                const qint64 next = nextRingChords(in, pieces);
                const qint64 sectorChords = next * std::max(1, in.halfPitches);
                return round >= kMaxRingRounds + in.finerRingChords.size() || sectorChords > maxRingChords ? 0 : next;
            };
            // The smoothing keeps the vertices on the ring's chords where they
            // are, and the refinement after it only adds more: a ring the
            // refinement has cut already is met again finer without smoothing
            // a mesh that is thrown away.
            int pieces = piecesNow();
            qint64 next = pieces > 1 ? nextChords(pieces) : 0;
            if (next == 0) {
                capped = optimizeItem(refined, in, *steps, lloydMs) || capped;
                pieces = piecesNow();
                if (pieces <= 1)
                    break;
                next = nextChords(pieces);
                if (next == 0) {
                    qWarning().noquote() << QStringLiteral("The first air-gap ring of the %1 keeps chords cut in up "
                                                           "to %2 pieces (%3 chords over half a pitch)")
                                                .arg(in.name).arg(pieces).arg(in.ringChords);
                    break;
                }
            }
            qInfo().noquote() << QStringLiteral("The %1 mesh cut its first air-gap ring's chords in up to %2 pieces: "
                                                "%3 chords over half a pitch instead of %4")
                                     .arg(in.name).arg(pieces).arg(next).arg(in.ringChords);
            in.ringChords = int(next);
        }
        result = finishItem(refined, in);
    } catch (const std::exception &e) {
        // Whatever escapes the guarded steps (memory, the shape graph) ends
        // this item, not the program.
        result = CDT();
        logCgalError(tr("Critical error while building the %1 mesh item.").arg(input.name),
                     QString::fromLocal8Bit(e.what()));
    }
    *ringChords = in.ringChords;
    *elapsedMs += timer.elapsed();
    return result;
}

void MotorMeshBuilder::insertFirstRing(CDT &work, const MeshItemInput &input)
{
    // The assembly's rings divide the sector alike, so that the ring that
    // takes this one's place later has the same vertices.
    const int n = input.ringChords;
    const double step = n > 0 ? normalizeAngle(input.pitch / 2.0) / n : 0;
    const QString ringError = input.rotor ? tr("Critical error while creating mesh on rotor airgap radial borders.")
                                          : tr("Critical error while creating mesh on stator airgap radial borders.");
    CDT::Vertex_handle last;
    for (int k = 0; k < n; ++k)
        guarded(ringError, [&] {
            last = work.insertSegment(polarToPoint(input.firstRing, normalizeAngle(input.a1 + k * step)),
                                      polarToPoint(input.firstRing, normalizeAngle(input.a1 + (k + 1) * step)), 2,
                                      last);
        });
}

void MotorMeshBuilder::replaceFirstRing(CDT &work, const MeshItemInput &input, int *steps)
{
    // The ring's constraints go, and with them every vertex of the layer
    // between the part and the ring that no constraint holds (the part's
    // surface and the sector's edges stay); the new ring goes in, and the
    // refinement meshes the layer again.  The part's mesh is kept: it met
    // the angle bound, and the refinement only adds to it where the new
    // ring asks.
    const double tolerance = input.layerHeight / 5.0;
    const double low = std::min(input.airgapRadius, input.firstRing);
    const double high = std::max(input.airgapRadius, input.firstRing);
    const bool ringOutside = input.firstRing > input.airgapRadius;
    const QString refineError = input.rotor ? tr("Critical error while refining rotor mesh.")
                                            : tr("Critical error while refining mesh on stator.");
    const bool replaced = guarded(refineError, [&] {
        removeRingConstraints(work, input.firstRing, tolerance);
        std::vector<CDT::Vertex_handle> layer;
        for (auto v = work.finite_vertices_begin(); v != work.finite_vertices_end(); ++v) {
            const double r = std::hypot(v->point().x(), v->point().y());
            const bool inside = ringOutside ? r > low && r < high + tolerance : r > low - tolerance && r < high;
            if (inside && !work.are_there_incident_constraints(v))
                layer.push_back(v);
        }
        work.removeVertices(layer);
    });
    if (!replaced) {
        *steps = -1;
        return;
    }
    insertFirstRing(work, input);
    const int done = std::max(0, *steps);
    *steps = -1;
    guarded(refineError, [&] {
        const int left = input.maxRefineSteps > 0 ? std::max(1, input.maxRefineSteps - done) : 0;
        const RefinementResult r = refineMeshCountingSteps(work, kShapeBound, input.sizeBound, left);
        *steps = done + r.steps;
        if (r.capped)
            reportCapped(refineError, input, *steps);
    });
}

bool SettledArcs::fits(const MeshItemInput &other) const
{
    const MeshItemInput &in = input;
    return valid && in.rotor == other.rotor && in.a1 == other.a1 && in.a2 == other.a2 && in.pitch == other.pitch
           && in.innerRadius == other.innerRadius && in.outerRadius == other.outerRadius
           && in.farRadius == other.farRadius && in.firstRing == other.firstRing && in.layerHeight == other.layerHeight
           && in.geometryValid == other.geometryValid && in.shapes == other.shapes && in.tolerance == other.tolerance
           && in.sizeBound == other.sizeBound && in.refineInAirgap == other.refineInAirgap
           && in.maxRefineSteps == other.maxRefineSteps;
}

qint64 MotorMeshBuilder::nextRingChords(const MeshItemInput &input, int pieces)
{
    // Every setting steps through the same counts: the coarsest setting's
    // ring, each step about sqrt(2) times the last (in whole units), and the
    // finer settings' own rings.  Chords cut in p pieces skip the counts below
    // p / sqrt(2) times the ring's, never a finer setting's ring.  The step
    // depends on the ring and its cuts alone, so a setting that meets a cut
    // meets each finer setting's ring and every ring that setting goes on to,
    // and stops at the first the refinement keeps whole: it never ends with
    // more chords than a finer setting, and no ring ends much finer than the
    // cuts ask.
    const qint64 unit = std::max(1, input.ringChordsUnit);
    const double wanted = std::max(double(input.ringChords) + 1.0, input.ringChords * std::max(1, pieces) / M_SQRT2);
    qint64 next = std::max(1, input.baseRingChords);
    while (next < wanted) {
        const qint64 grown = qint64(std::ceil(double(next) * M_SQRT2));
        next = (grown + unit - 1) / unit * unit;
    }
    for (int chords : input.finerRingChords)
        if (chords > input.ringChords)
            next = std::min(next, qint64(chords));
    return next;
}

int MotorMeshBuilder::ringChordPieces(const CDT &cdt, const MeshItemInput &input)
{
    const int n = input.ringChords;
    if (n < 1 || !input.refineInAirgap)
        return 1;
    const double step = normalizeAngle(input.pitch / 2.0) / n;
    const double tolerance = input.layerHeight / 5.0;
    // The angle from the item's clockwise border, in (-180, 180].
    auto offsetOf = [&input](const QPointF &p) {
        double offset = PolarPoint(p).angle - input.a1;
        return offset - 360.0 * std::ceil((offset - 180.0) / 360.0);
    };
    // Vertices on the ring's constraints that are not the ends of its chords.
    std::vector<int> inside(n, 0);
    for (auto e = cdt.constrained_edges_begin(); e != cdt.constrained_edges_end(); ++e) {
        const QPointF p = CDT::toQPointF(e->first->vertex(CDT::ccw(e->second))->point());
        const QPointF q = CDT::toQPointF(e->first->vertex(CDT::cw(e->second))->point());
        if (std::abs(std::hypot(p.x(), p.y()) - input.firstRing) >= tolerance
            || std::abs(std::hypot(q.x(), q.y()) - input.firstRing) >= tolerance)
            continue;
        // Each vertex counts once: as the start of its edge counter-clockwise.
        const double t = std::min(offsetOf(p), offsetOf(q)) / step;
        if (std::abs(t - std::round(t)) * step <= 1e-6)
            continue;
        inside[std::clamp(int(std::floor(t)), 0, n - 1)] += 1;
    }
    return 1 + *std::max_element(inside.cbegin(), inside.cend());
}

CDT MotorMeshBuilder::refineItem(const MeshItemInput &input, QList<ArcMesh> &arcs, int *steps)
{
    const bool rotor = input.rotor;
    const double a1 = input.a1;
    const double a2 = input.a2;

    // The part's shapes, or the annular sector between its diameters.
    JsShapePtrList shapes = input.geometryValid ? input.shapes : JsShapePtrList();
    if (shapes.isEmpty()) {
        for (double r : {input.innerRadius, input.outerRadius})
            if (r > kFuzzyZero)
                shapes.append(JsShapePtr(new JsArc(a1, a2, r, QPointF(), true)));
    }
    appendUniqueNewShape(shapes, new JsLine(polarToPoint(input.innerRadius, a1), polarToPoint(input.outerRadius, a1)));
    appendUniqueNewShape(shapes, new JsLine(polarToPoint(input.innerRadius, a2), polarToPoint(input.outerRadius, a2)));
    if (input.refineInAirgap) {
        appendUniqueNewShape(shapes, new JsLine(polarToPoint(input.farRadius, a1), polarToPoint(input.firstRing, a1)));
        appendUniqueNewShape(shapes, new JsLine(polarToPoint(input.farRadius, a2), polarToPoint(input.firstRing, a2)));
    }
    SettledArcs &settled = rotor ? m_rotorSettledArcs : m_statorSettledArcs;
    const bool resume = input.refineInAirgap && settled.fits(input);
    JsShapePtrList cleaned;
    if (resume) {
        cleaned = settled.cleaned;
    } else {
        GeometryGenerator generator;
        cleaned = generator.generateSegments(shapes, input.tolerance).segmentShapes();
    }

    arcs.clear();
    double arcLength = 0;
    for (const QSharedPointer<JsArc> &arc : arcsOfShapes(cleaned)) {
        arcs.append(ArcMesh(arc.data()));
        arcLength += arc->length();
    }
    // A rounding into a cusp is cut no finer than its corner allows, within
    // the air gap's layer height of the rounding.
    limitCuspChords(arcs, cleaned, input.layerHeight);
    // A size bound far too small for the machine must not cut the arcs into
    // millions: the chords of the item's copies over the sector stay within a
    // fixed count (whatever the memory, so that the mesh does not depend on it).
    // Chords far below a hundredth of a millimetre would also fall below the
    // tolerances of the shape graph and of the triangulation.
    const int chordSteps = std::max(100, kChordVertices / std::max(1, input.halfPitches));
    const double shortestChord = std::max(kShortestChord, 2.0 * arcLength / chordSteps);

    int pass = 0;
    *steps = 0;
    bool final = !input.refineInAirgap;
    // The graph of the chords for the arcs' chord heights as they are: a pass
    // that changed none of them leaves it to the next one.
    std::shared_ptr<const GeometryData> graph;
    if (resume && settled.factors.size() == arcs.size()) {
        for (int i = 0; i < arcs.size(); ++i) {
            arcs[i].factor = settled.factors.at(i);
            arcs[i].freeVertexCount = settled.freeVertexCounts.at(i);
        }
        pass = settled.passes;
        final = true;
        graph = settled.graph;
    }
    // The chords the work mesh was cut with, arc by arc.  A pass whose halved
    // heights change none of them would cut the same chords and refine them to
    // the same mesh again: the arcs are looked at again on the mesh there is.
    auto chordCounts = [&] {
        QVector<int> counts;
        counts.reserve(arcs.size());
        for (const ArcMesh &record : qAsConst(arcs))
            counts.append(chordCount(record, input.sizeBound, shortestChord));
        return counts;
    };
    QVector<int> meshedCounts;
    bool remesh = true;
    CDT work;
    for (;;) {
        bool capped = false;
        if (remesh) {
            meshedCounts = chordCounts();
            const QString constraintError = rotor ? tr("Critical error while creating constrains mesh on rotor.")
                                                  : tr("Critical error while creating constrains mesh on stator.");
            if (!graph) {
                JsShapePtrList chords = interpolateShapes(cleaned, arcs, input.sizeBound, shortestChord);
                snapShapesToSectorBorders(chords, a1, a2, 1e-5);
                guarded(constraintError,
                        [&] { graph = std::make_shared<const GeometryData>(constraintGraph(chords, input.tolerance)); });
            }
            if (!graph || !guarded(constraintError, [&] { work = buildConstraintCdt(*graph); }))
                work = CDT();

            if (final && input.refineInAirgap)
                insertFirstRing(work, input);

            QElapsedTimer timer;
            if (!rotor)
                qInfo() << "Create mesh stator item...";
            timer.start();
            const QString refineError = rotor ? tr("Critical error while refining rotor mesh.")
                                              : tr("Critical error while refining mesh on stator.");
            // A failed refinement leaves no count: the optimisation is skipped.
            *steps = -1;
            guarded(refineError, [&] {
                const RefinementResult r = refineMeshCountingSteps(work, kShapeBound, input.sizeBound, input.maxRefineSteps);
                *steps = r.steps;
                capped = r.capped;
                if (capped)
                    reportCapped(refineError, input, r.steps);
                if (!rotor)
                    qInfo().noquote() << tr("Mesher refined stator mesh item at %1 ms / %2 step(s)")
                                             .arg(timer.elapsed()).arg(r.steps);
            });
        }

        ++pass;
        const bool done = interpolateArcs(arcs, work, input.sizeBound, shortestChord);
        remesh = !done && chordCounts() != meshedCounts;
        if (remesh)
            graph.reset();
        if (capped) {
            // Another pass would only meet the limit again.
            break;
        }
        if (done && !final) {
            settled.input = input;
            settled.valid = true;
            settled.cleaned = cleaned;
            settled.factors.clear();
            settled.freeVertexCounts.clear();
            for (const ArcMesh &record : qAsConst(arcs)) {
                settled.factors.append(record.factor);
                settled.freeVertexCounts.append(record.freeVertexCount);
            }
            settled.passes = pass;
            settled.graph = graph;
            final = true;
            remesh = true;
            continue;
        }
        if (done) {
            if (rotor)
                qWarning() << "Interpolation of the rotor arcs completed at" << pass << "iteration(s)";
            else
                qWarning() << "Interpolation of the stator arcs completed in " << pass << "iteration(s)";
            break;
        }
        if (pass > 100) {
            qWarning() << (rotor ? "Interpolation of the rotor arcs interrupted"
                                 : "Interpolation of the stator arcs interrupted");
            break;
        }
    }
    qInfo() << (rotor ? "Item rotor mesh turned at " : "Item stator mesh turned at ") << pass << "iteration";
    return work;
}

bool MotorMeshBuilder::optimizeItem(CDT &refined, const MeshItemInput &input, int steps, qint64 *lloydMs)
{
    const bool rotor = input.rotor;
    bool capped = false;
    if (steps < 0) {
        // The refinement of this mesh failed (reported): no optimisation on it.
    } else if (steps >= 50000) {
        qWarning() << (rotor ? "Skip Lloyd optimization rotor mesh because refine step"
                             : "Skip Lloyd optimization stator mesh because refine step")
                   << steps << "great 50000 steps";
    } else if (input.optimize) {
        QElapsedTimer timer;
        timer.start();
        runLloydOptimization(refined, input.name);
        // Smoothing moves vertices next to the constraints into thin triangles:
        // the refinement restores its angle bound around them.
        const QString refineError = rotor ? tr("Critical error while refining rotor mesh.")
                                          : tr("Critical error while refining mesh on stator.");
        guarded(refineError, [&] {
            const int left = input.maxRefineSteps > 0 ? std::max(1, input.maxRefineSteps - steps) : 0;
            const RefinementResult r = refineMeshCountingSteps(refined, kShapeBound, input.sizeBound, left);
            capped = r.capped;
            if (r.capped)
                reportCapped(refineError, input, steps + r.steps);
        });
        if (!capped)
            refineTowardsGoal(refined, input, steps);
        *lloydMs += timer.elapsed();
    }
    return capped;
}

void MotorMeshBuilder::refineTowardsGoal(CDT &refined, const MeshItemInput &input, int steps)
{
    // The goal bound puts no vertex on the air-gap side of the part, where it
    // would cut the first ring's chords.  It may still split the part's chords
    // on the air-gap surface, and the layer's refinement then cuts the ring:
    // a ring the refinement kept whole is not made finer for the goal, so
    // such a mesh is given up for one that leaves the goal out of a band of
    // the part along the surface, deeper each time (from a quarter of the
    // layer height to eight layer heights).  A mesh that met
    // the step limit is given up as well; after the last band the mesh stays
    // as the refinement left it.
    const int piecesBefore = ringChordPieces(refined, input);
    const bool ringOutside = input.firstRing > input.airgapRadius;
    const double far = ringOutside ? std::numeric_limits<double>::infinity() : 0.0;
    const int left = input.maxRefineSteps > 0 ? std::max(1, input.maxRefineSteps - steps) : 0;
    const QString refineError = input.rotor ? tr("Critical error while refining rotor mesh.")
                                            : tr("Critical error while refining mesh on stator.");
    for (double layers : {0.0, 0.25, 0.5, 1.0, 2.0, 4.0, 8.0}) {
        const double depth = layers * input.layerHeight;
        const double from = ringOutside ? input.airgapRadius - depth : input.airgapRadius + depth;
        CDT trial = refined;
        bool kept = false;
        guarded(refineError, [&] {
            const RefinementResult r =
                refineMeshTowards(trial, kShapeBound, kGoalShapeBound, input.sizeBound, left, from, far);
            kept = !r.capped && ringChordPieces(trial, input) <= piecesBefore;
        });
        if (kept) {
            refined = std::move(trial);
            return;
        }
    }
    qInfo().noquote() << QStringLiteral("The %1 mesh keeps the refinement's shape bound: the goal cut its first "
                                        "air-gap ring").arg(input.name);
}

CDT MotorMeshBuilder::finishItem(CDT &refined, const MeshItemInput &input)
{
    const bool rotor = input.rotor;
    const double near = std::min(input.firstRing, input.farRadius);
    const double far = std::max(input.firstRing, input.farRadius);
    removeRadialConstraints(refined, input.a1, near, far);
    removeRadialConstraints(refined, input.a2, near, far);
    if (input.refineInAirgap) {
        removeRingConstraints(refined, input.firstRing, input.layerHeight / 5.0);
        removeRingVertices(refined, input.firstRing, input.layerHeight / 5.0);
    }

    const QString appendError = rotor ? tr("Critical error while appending rotor constraints mesh.")
                                      : tr("Critical error while appending stator constraints mesh.");
    guarded(appendError, [&] {
        // Copies: the snapping moves end points, and the shapes are the document's.
        JsShapePtrList lines = shapesOfLines(linesOfShapes(input.shapes));
        for (JsShapePtr &line : lines)
            line = line->clone();
        snapShapesToSectorBorders(lines, input.a1, input.a2, 1e-5);
        for (const JsShapePtr &line : shapesOnSectorBorders(lines, input.a1, input.a2, 1e-5))
            refined.insertSegment(line->p1(), line->p2(), 2);
    });

    CDT result;
    const QString replicateError = rotor ? tr("Critical error while replicating rotor mesh.")
                                         : tr("Critical error while replicating stator mesh.");
    if (!guarded(replicateError,
                 [&] { result = replicateMesh(refined, input.pitch, input.periodAngle, input.condition, input.name); }))
        result = CDT();
    qInfo() << (rotor ? "Create mesh rotor item completed" : "Create mesh stator item completed");
    return result;
}

JsShapePtrList MotorMeshBuilder::interpolateShapes(const JsShapePtrList &shapes, const QList<ArcMesh> &arcs,
                                                   double sizeBound, double shortestChord)
{
    // Every piece in order; duplicates are dropped at the end through the
    // list's index, so that arcs of many chords cost no quadratic search.
    JsShapePtrList pieces;
    for (const JsShapePtr &shape : shapes) {
        if (shape->type() == JsShape::Line) {
            pieces.append(shape->clone());
            continue;
        }
        if (shape->type() != JsShape::Arc)
            continue;
        const auto *arc = static_cast<const JsArc *>(shape.data());
        ArcMesh found(arc);
        const auto record = std::find_if(arcs.cbegin(), arcs.cend(), [arc](const ArcMesh &m) { return m.arc == arc; });
        if (record != arcs.cend())
            found = *record;
        else
            qCritical() << "For arc" << arc->toString() << "not found ArcMesh";

        const double radius = arc->radius();
        const QPointF center = arc->center();
        // A point, not an arc: nothing to cut.
        if (!(radius > kFuzzyZero) || !std::isfinite(radius))
            continue;
        const int n = chordCount(found, sizeBound, shortestChord);
        if (n == 1) {
            pieces.append(JsShapePtr(new JsLine(arc->p1(), arc->p2())));
            continue;
        }
        const double w = std::abs(arc->spanAngle()) / n;
        const double start = arc->angle1();
        for (int k = 0; k < n; ++k)
            pieces.append(JsShapePtr(new JsLine(center + polarToPoint(radius, normalizeAngle(start + k * w)),
                                                center + polarToPoint(radius, normalizeAngle(start + (k + 1) * w)))));
    }
    JsShapePtrList chords;
    appendUniqueShapes(chords, pieces);
    return chords;
}

int MotorMeshBuilder::chordCount(const ArcMesh &record, double sizeBound, double shortestChord)
{
    const JsArc &arc = *record.arc;
    const double radius = arc.radius();
    // The chord angle whose height above the arc is the factor; a factor
    // beyond the diameter gives the half turn.
    const double cosine = std::clamp(1.0 - record.factor / radius, -1.0, 1.0);
    const double alpha = std::abs(2.0 * std::acos(cosine) * kDegPerRad);
    double step = alpha * radius * M_PI / 180.0;
    if (std::abs(sizeBound) > 1e-5)
        step = std::min(step, sizeBound);
    // Never shorter than the chords of the finest height the interpolation
    // reaches: consecutive chords then still bend by four times that height,
    // far beyond what the triangulation counts as a straight line.
    step = std::max(step, std::max(shortestChord, 2.0 * std::sqrt(2.0 * kSmallestFactor * radius)));
    const double length = arc.length();
    int n = step > 0 ? qRound(std::min(length / step, double(kMaxChordsPerArc))) : kMaxChordsPerArc;
    if (n < 2) {
        if (length < std::abs(2.0 * std::acos(0.9999) * kDegPerRad) * radius * M_PI / 180.0)
            return 1;
        n = length < 2 * step ? 2 : 3;
    }
    return record.maxChords > 0 ? std::min(n, record.maxChords) : n;
}

void MotorMeshBuilder::limitCuspChords(QList<ArcMesh> &arcs, const JsShapePtrList &shapes, double largestHeight)
{
    // An arc that leaves a point in the direction another element leaves it
    // (a tooth tip's rounding that meets the bore where the bore goes on
    // across the slot opening) makes a corner of no angle in the drawing.
    // Between its first chord and that element the mesh has a corner of half
    // the chord's angle, and finer chords make it sharper.  A corner of less
    // than twice the refinement's smallest angle holds a single triangle that
    // cannot be made better, and the refinement packs the part around it with
    // ever smaller triangles, which reach the air gap and cut its rings.  The
    // more curved of the two elements is cut into chords that keep the corner
    // at twice that angle, where those chords stay within the given height of
    // the arc.
    std::vector<ShapeEnd> ends = shapeEnds(shapes);
    const double chordAngle = 4.0 * shapeBoundAngle();
    const double cuspCosine = std::cos(kCuspAngle / kDegPerRad);
    auto radiusOf = [](const JsShape *shape) {
        return shape->type() == JsShape::Arc ? static_cast<const JsArc *>(shape)->radius()
                                             : std::numeric_limits<double>::infinity();
    };
    // Ends at one point lie side by side in x order.
    std::sort(ends.begin(), ends.end(), [](const ShapeEnd &a, const ShapeEnd &b) { return a.point.x() < b.point.x(); });
    QSet<const JsShape *> cusps;
    for (std::size_t i = 0; i < ends.size(); ++i) {
        const ShapeEnd &a = ends[i];
        const double tolerance = 1e-6 * std::max({1.0, std::abs(a.point.x()), std::abs(a.point.y())});
        for (std::size_t j = i + 1; j < ends.size() && ends[j].point.x() - a.point.x() <= tolerance; ++j) {
            const ShapeEnd &b = ends[j];
            if (b.shape == a.shape || std::abs(b.point.y() - a.point.y()) > tolerance
                || a.direction.x() * b.direction.x() + a.direction.y() * b.direction.y() < cuspCosine)
                continue;
            if (radiusOf(a.shape) <= radiusOf(b.shape))
                cusps.insert(a.shape);
            if (radiusOf(b.shape) <= radiusOf(a.shape))
                cusps.insert(b.shape);
        }
    }
    for (ArcMesh &record : arcs) {
        record.maxChords = 0;
        if (!cusps.contains(record.arc))
            continue;
        const double span = std::abs(record.arc->spanAngle());
        const int n = std::max(1, int(std::floor(span / chordAngle)));
        const double height = record.arc->radius() * (1.0 - std::cos(span / n / 2.0 / kDegPerRad));
        if (height <= largestHeight)
            record.maxChords = n;
    }
}

bool MotorMeshBuilder::interpolateArcs(QList<ArcMesh> &arcs, const CDT &cdt, double sizeBound, double shortestChord)
{
    bool settled = true;
    const VertexWindowIndex index(cdt);
    for (ArcMesh &record : arcs) {
        if (record.factor < kSmallestFactor || qFuzzyCompare(record.factor, kSmallestFactor))
            continue;
        // A finer height would give the same chords.
        if (record.maxChords > 0 && chordCount(record, sizeBound, shortestChord) >= record.maxChords)
            continue;
        int free = 0;
        for (const WindowVertex &v : index.verticesInPolarWindow(*record.arc, record.factor))
            free += v.onArc ? 0 : 1;
        if (free == 0)
            continue;
        if (free == 1 && record.freeVertexCount == 1)
            continue;
        record.freeVertexCount = free;
        record.factor /= 2.0;
        settled = false;
    }
    return settled;
}

GeometryData MotorMeshBuilder::constraintGraph(const JsShapePtrList &shapes, double tolerance)
{
    GeometryGenerator generator;
    return generator.generateSegments(shapes, tolerance);
}

CDT MotorMeshBuilder::buildConstraintCdt(const GeometryData &data)
{
    CDT cdt;
    for (const QSharedPointer<Segment> &segment : data.segments)
        cdt.insertSegment(data.nodePoint(segment->node0), data.nodePoint(segment->node1), 2);
    return cdt;
}
