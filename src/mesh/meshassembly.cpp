// The motor mesh from its two items: sector borders, air-gap rings with their
// radial borders, domain marks, diagonal order of the inner air-gap layers and
// the clean-up that leaves only what the solver needs.
#include "mesh/motormeshbuilder.h"

#include "geometry/geometryutils.h"
#include "geometry/polarpoint.h"
#include "mesh/cdt.h"
#include "mesh/meshrefinement.h"
#include "mesh/meshshapes.h"
#include "mesh/triangleangle.h"

#include <QDebug>
#include <QLineF>
#include <QMap>
#include <QMutexLocker>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

namespace {
constexpr double kDegPerRad = 57.29577951308232;
// The coarsest air-gap quality a project holds (the Low setting).
constexpr double kCoarsestQuality = 2.0;

QPointF centroidOf(const CDT::Face_handle &f)
{
    QPointF c;
    for (int i = 0; i < 3; ++i)
        c += CDT::toQPointF(f->vertex(i)->point());
    return c / 3.0;
}

double squaredRadius(const QPointF &p)
{
    return p.x() * p.x() + p.y() * p.y();
}

} // namespace

void MotorMeshBuilder::assemble(CDT &cdt)
{
    const MeshOwner *doc = m_owner;
    const double P = doc->periodAngle();
    const bool full = qFuzzyCompare(P, 360.0);
    const int L = doc->airgapNumberLayers();
    const bool innerRotor = doc->isInnerRotor();
    const double m = innerRotor ? doc->rotorOuterDiameter() / 2.0 : doc->statorOuterDiameter() / 2.0;
    const double h = doc->airgap() / L;

    // The rings (with their radial borders) come before the sector borders:
    // a ring's end inserted next to a border already there would lie a
    // rounding error beside it, cut off by a sliver; a border inserted later
    // runs through the rings' ends.
    guarded(tr("Critical error while appending airgap mesh."), [&] { createAirgapLayers(cdt); });

    if (!full) {
        const double radii[] = {doc->statorInnerDiameter() / 2.0, doc->statorOuterDiameter() / 2.0,
                                doc->rotorOuterDiameter() / 2.0, doc->rotorInnerDiameter() / 2.0};
        const double rMin = *std::min_element(std::begin(radii), std::end(radii));
        const double rMax = *std::max_element(std::begin(radii), std::end(radii));
        guarded(tr("Critical error while appending borders to mesh."), [&] {
            for (double a : {90.0 - P / 2.0, 90.0 + P / 2.0})
                cdt.insertSegment(polarToPoint(rMin, a), polarToPoint(rMax, a), MeshLevel::Ring);
        });
    }

    guarded(tr("Critical error while generating mesh"), [&] {
        QVector<QPointF> seeds{polarToPoint(doc->airgapMiddleRadius(), 90.0)};
        const double innermost = innerRotor ? doc->rotorInnerDiameter() : doc->statorInnerDiameter();
        if (std::abs(innermost) > 1e-5)
            seeds.append(QPointF(0, 0));
        qInfo() << "Create motor mesh";
        markMeshDomain(cdt, seeds);
    });

    reorderAirgapEdges(cdt);

    guarded(tr("Critical error while finishing mesh."), [&] {
        if (!full) {
            removeRadialConstraints(cdt, 90.0 - P / 2.0, 0, 0);
            removeRadialConstraints(cdt, 90.0 + P / 2.0, 0, 0);
        }
        for (int i = 1; i <= L - 1; ++i)
            markRingVertices(cdt, m + i * h, h / 5.0, MeshLevel::Ring);
        removeOutsideVertices(cdt);
    });

    if (!doc->refineMeshInAirgap())
        warnOfAirgapShape(cdt, m, m + L * h);
}

void MotorMeshBuilder::warnOfAirgapShape(const CDT &cdt, double inner, double outer)
{
    // Without refinement in the air gap, its first layers join the rings to
    // the parts' chords as they are: a chord much longer or shorter than the
    // ring's gives triangles far thinner than the refinement allows, where the
    // solution decides the torque.  The engineer is told how thin.
    constexpr double kDegenerate = 15.0;
    double smallest = 180.0;
    qint64 faces = 0, thin = 0;
    for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f) {
        if (!f->is_in_domain())
            continue;
        const QPointF c = centroidOf(f);
        const double r2 = squaredRadius(c);
        if (r2 < inner * inner || r2 > outer * outer)
            continue;
        const double angle = smallestAngle(CDT::toQPointF(f->vertex(0)->point()), CDT::toQPointF(f->vertex(1)->point()),
                                           CDT::toQPointF(f->vertex(2)->point()));
        smallest = std::min(smallest, angle);
        ++faces;
        thin += angle < kDegenerate ? 1 : 0;
    }
    if (thin == 0)
        return;
    const QString text = tr("The mesh is not refined in the air gap: %1 of its %2 triangles there have an angle "
                            "below %3 degrees, the smallest %4 degrees. Refine the mesh in the air gap for "
                            "elements fit for the solution.")
                             .arg(thin)
                             .arg(faces)
                             .arg(kDegenerate)
                             .arg(smallest, 0, 'f', 2);
    qWarning().noquote() << text;
    QMutexLocker lock(&m_errorMutex);
    m_warnings.append(text);
}

namespace {
// The chord of the air-gap rings: the side of an equilateral triangle of the
// layer height, scaled by the air-gap quality.
double ringChordLength(const MeshOwner *doc, double quality)
{
    const int layers = std::max(1, doc->airgapNumberLayers());
    return quality * 2.0 * (doc->airgap() / layers) / 1.7320508075688772;
}

// The chord of the items' first rings: the chord above, but no longer than
// sqrt(3) times the layer height.  The items' refinement keeps the part's
// vertices out of the circle on each constrained chord; a chord's circle
// reaches across the layer (to the part's vertices at the layer height) once
// the chord is longer than twice that height, and then the refinement cuts
// every chord of the ring.
double firstRingChordLength(const MeshOwner *doc, double quality)
{
    const int layers = std::max(1, doc->airgapNumberLayers());
    return std::min(ringChordLength(doc, quality), 1.7320508075688772 * (doc->airgap() / layers));
}

// How many copies of the pitch fill the sector; 0 when they do not tile it.
int copiesOfPitch(double sector, double pitch)
{
    if (!(pitch > 0))
        return 0;
    const double ratio = sector / pitch;
    const int count = qRound(std::min(ratio, double(MotorMeshBuilder::maxRingChords)));
    return count >= 1 && std::abs(ratio - count) <= 1e-6 ? count : 0;
}
} // namespace

bool MotorMeshBuilder::bandRingsAreItemRings() const
{
    const MeshOwner *doc = m_owner;
    return doc->refineMeshInAirgap() && doc->airgapNumberLayers() < 5;
}

int MotorMeshBuilder::airgapRingChords() const
{
    return ringDivision().chords;
}

RingDivision MotorMeshBuilder::ringDivision() const
{
    return ringDivision(m_owner->airgapMeshQuality());
}

RingDivision MotorMeshBuilder::ringDivision(double quality) const
{
    const MeshOwner *doc = m_owner;
    // Where the band's rings are the items' first rings, they take their chord.
    const double chord = bandRingsAreItemRings() ? firstRingChordLength(doc, quality) : ringChordLength(doc, quality);
    if (!(chord > 0) || !std::isfinite(chord))
        return RingDivision();
    const double P = doc->periodAngle();
    const double target = std::min(P * doc->airgapMiddleRadius() * M_PI / 180.0 / chord, double(maxRingChords));
    RingDivision plain;
    plain.chords = qRound(target);
    if (!bandRingsAreItemRings())
        return plain;
    const int statorCopies = copiesOfPitch(P, 360.0 / std::max(1, doc->statorNumberSlots()));
    const int rotorCopies = copiesOfPitch(P, 180.0 / std::max(1, doc->rotorNumberPolePairs()));
    // Pitches that do not tile the sector (reported by the replication).
    if (statorCopies < 1 || rotorCopies < 1)
        return plain;
    // The count the air gap asks for, with the quality's own chord; the items'
    // refinement cuts every chord of a first ring longer than twice the layer
    // height (its circle reaches the part across the layer), so the division
    // keeps its chords within that, whatever spans it takes.
    const double length = P * doc->airgapMiddleRadius() * M_PI / 180.0;
    const double asked = std::min(length / ringChordLength(doc, quality), double(maxRingChords));
    const double h = doc->airgap() / std::max(1, doc->airgapNumberLayers());
    const double minimum = std::min(length / (2.0 * h), double(maxRingChords));
    // Every quality meshes the parts over the spans the coarsest takes: the
    // settings then differ in the air gap, not in how the parts are cut.
    if (quality < kCoarsestQuality) {
        const RingDivision coarse = ringDivision(kCoarsestQuality);
        if (coarse.chords > 0)
            return divisionOverSpans(asked, statorCopies, rotorCopies, coarse.statorPitches, coarse.rotorPitches,
                                     minimum);
    }
    return chooseRingDivision(asked, statorCopies, rotorCopies, minimum);
}

namespace {
QVector<int> divisorsOf(int n)
{
    QVector<int> divisors;
    for (int d = 1; qint64(d) * d <= n; ++d)
        if (n % d == 0) {
            divisors.append(d);
            if (d != n / d)
                divisors.append(n / d);
        }
    std::sort(divisors.begin(), divisors.end());
    return divisors;
}

// The count nearest the target among the multiples of the unit not below the
// minimum, and how far off the target it is (a ratio of at least 1).
QPair<qint64, double> nearestMultiple(qint64 unit, double target, double minimum)
{
    target = std::max(1.0, target);
    qint64 multiple = std::max(qint64(1), qint64(std::llround(target / double(unit))));
    if (double(unit * multiple) < minimum)
        multiple = qint64(std::ceil(minimum / double(unit)));
    if (unit * multiple > MotorMeshBuilder::maxRingChords && multiple > 1)
        multiple = std::max(qint64(1), MotorMeshBuilder::maxRingChords / unit);
    const qint64 count = unit * multiple;
    return qMakePair(count, std::max(count / target, target / count));
}

// The unit of the divisions that hold whole chords in every half pitch of
// spans of the given pitches.
qint64 spanUnit(int statorCopies, int rotorCopies, int statorPitches, int rotorPitches)
{
    return std::lcm(2 * qint64(statorCopies / statorPitches), 2 * qint64(rotorCopies / rotorPitches));
}
} // namespace

RingDivision MotorMeshBuilder::divisionOverSpans(double target, int statorCopies, int rotorCopies,
                                                 int statorPitches, int rotorPitches, double minimum)
{
    const qint64 unit = spanUnit(statorCopies, rotorCopies, statorPitches, rotorPitches);
    return RingDivision{int(std::min(qint64(maxRingChords), nearestMultiple(unit, target, minimum).first)),
                        statorPitches, rotorPitches};
}

RingDivision MotorMeshBuilder::chooseRingDivision(double target, int statorCopies, int rotorCopies, double minimum)
{
    constexpr double kFactor = 1.5;
    auto nearest = [target, minimum](qint64 unit) { return nearestMultiple(unit, target, minimum); };
    RingDivision best;
    double bestWork = std::numeric_limits<double>::max();
    double bestRatio = std::numeric_limits<double>::max();
    for (int s : divisorsOf(statorCopies)) {
        for (int r : divisorsOf(rotorCopies)) {
            const double work = double(s) / statorCopies + double(r) / rotorCopies;
            if (work > bestWork)
                continue;
            const qint64 unit = spanUnit(statorCopies, rotorCopies, s, r);
            if (unit > maxRingChords)
                continue;
            const auto [count, ratio] = nearest(unit);
            if (count > maxRingChords || ratio > kFactor)
                continue;
            if (work < bestWork || ratio < bestRatio) {
                best = RingDivision{int(count), s, r};
                bestWork = work;
                bestRatio = ratio;
            }
        }
    }
    // Whole parts (one span each) always divide: this only serves counts far
    // beyond the ring limit.
    if (best.chords < 1)
        best = RingDivision{int(std::min(qint64(maxRingChords), nearest(2).first)), statorCopies, rotorCopies};
    return best;
}

int MotorMeshBuilder::itemRingChords(double pitch, double quality) const
{
    const MeshOwner *doc = m_owner;
    const int sector = ringDivision(quality).chords;
    const int halves = 2 * copiesOfPitch(doc->periodAngle(), pitch);
    const double chord = firstRingChordLength(doc, quality);
    if (sector > 0 && halves > 0) {
        if (!bandRingsAreItemRings()) {
            // Rings of their own, of the first rings' chord.
            const double own = std::min(doc->periodAngle() * doc->airgapMiddleRadius() * M_PI / 180.0 / chord,
                                        double(maxRingChords));
            return std::max(1, qRound(own / halves));
        }
        if (sector % halves == 0)
            return sector / halves;
    }
    // Pitches that do not tile the sector (reported by the replication).
    if (!(chord > 0) || !std::isfinite(chord))
        return 0;
    const double length = pitch / 2.0 * doc->airgapMiddleRadius() * M_PI / 180.0;
    return qRound(std::min(length / chord, double(maxRingChords)));
}

namespace {
// The rings that grade the layer between a ring of fine chords and one of
// coarse chords (radii rFine and rCoarse, divisions nFine >= nCoarse, over a
// sector of span degrees): from the coarse ring, each ring doubles the
// division of the one before it, as long as the fine ring is at least twice
// as fine as the last.  Each ring of the chain then holds every other vertex
// of the next finer one, and the fine ring meets a ring of between half and
// all of its division, never a finer one; where the layer is much higher than
// its finest chords, rings of the fine division come first.  Every layer
// between is as high as its finer chords are long, all scaled alike to fill
// the layer, so that no triangle is much higher or flatter than wide.
QVector<AirgapRing> gradingRings(double rFine, int nFine, double rCoarse, int nCoarse, double span)
{
    QVector<AirgapRing> rings;
    if (nCoarse < 1 || nFine < 1)
        return rings;
    // The divisions on the fine side of each layer, from the fine ring.
    QVector<int> divisions{nFine};
    if (nFine >= 2 * qint64(nCoarse)) {
        int doublings = 0;
        while (qint64(nCoarse) << (doublings + 1) <= nFine)
            ++doublings;
        for (int t = doublings; t >= 1; --t)
            divisions.append(int(std::min(double(MotorMeshBuilder::maxRingChords), std::ldexp(double(nCoarse), t))));
    }
    const double height = std::abs(rCoarse - rFine);
    const double arc = span * M_PI / 180.0 * (rFine + rCoarse) / 2.0;
    double chords = 0;
    for (int d : divisions)
        chords += arc / d;
    const double finest = arc / nFine;
    const int extra = std::clamp(qRound((height - chords) / finest), 0, 8);
    divisions.insert(0, extra, nFine);
    chords += extra * finest;
    double below = 0;
    for (int t = 1; t < divisions.size(); ++t) {
        below += arc / divisions.at(t - 1);
        rings.append(AirgapRing{rFine + (rCoarse - rFine) * below / chords, divisions.at(t)});
    }
    return rings;
}
} // namespace

void MotorMeshBuilder::layOutRings()
{
    const MeshOwner *doc = m_owner;
    const int L = doc->airgapNumberLayers();
    const bool innerRotor = doc->isInnerRotor();
    const double m = innerRotor ? doc->rotorOuterDiameter() / 2.0 : doc->statorOuterDiameter() / 2.0;
    const double h = doc->airgap() / L;
    const int n = m_ringChords > 0 ? m_ringChords : airgapRingChords();

    // The rings between the layers, one division unless the items have rings
    // of their own.
    QVector<int> chords(L + 1, n);
    m_structured = QVector<bool>(L, true);
    m_structured[L / 2] = false;
    m_structured[0] = false;
    m_structured[L - 1] = false;
    QVector<QVector<AirgapRing>> between(L);
    if (doc->refineMeshInAirgap() && !bandRingsAreItemRings() && L >= 5) {
        // The first rings of the items, as their meshes ended.
        const MeshItemInput &inner = innerRotor ? m_rotorInput : m_statorInput;
        const MeshItemInput &outer = innerRotor ? m_statorInput : m_rotorInput;
        const int innerChords = innerRotor ? m_rotorRingChords : m_statorRingChords;
        const int outerChords = innerRotor ? m_statorRingChords : m_rotorRingChords;
        if (innerChords > 0 && inner.halfPitches > 0)
            chords[1] = innerChords * inner.halfPitches;
        if (outerChords > 0 && outer.halfPitches > 0)
            chords[L - 1] = outerChords * outer.halfPitches;
        // The layers next to the items' rings join them to the common division.
        for (int j : {1, L - 2}) {
            m_structured[j] = false;
            const double r1 = m + j * h, r2 = m + (j + 1) * h;
            const double span = counterClockwiseSpan(90.0 - doc->periodAngle() / 2.0, 90.0 + doc->periodAngle() / 2.0);
            between[j] = chords[j] >= chords[j + 1] ? gradingRings(r1, chords[j], r2, chords[j + 1], span)
                                                    : gradingRings(r2, chords[j + 1], r1, chords[j], span);
            if (chords[j] < chords[j + 1])
                std::reverse(between[j].begin(), between[j].end());
        }
    }
    m_rings.clear();
    for (int i = 1; i <= L - 1; ++i) {
        m_rings.append(AirgapRing{m + i * h, chords[i]});
        if (i < L - 1)
            m_rings += between[i];
    }
}

void MotorMeshBuilder::createAirgapLayers(CDT &cdt)
{
    const MeshOwner *doc = m_owner;
    const double P = doc->periodAngle();
    const double a1 = 90.0 - P / 2.0;
    const double a2 = 90.0 + P / 2.0;
    const int L = doc->airgapNumberLayers();
    const bool innerRotor = doc->isInnerRotor();
    const double m = innerRotor ? doc->rotorOuterDiameter() / 2.0 : doc->statorOuterDiameter() / 2.0;
    const double h = doc->airgap() / L;

    if (m_rings.isEmpty())
        layOutRings();
    const double span = counterClockwiseSpan(a1, a2);
    for (const AirgapRing &ring : qAsConst(m_rings)) {
        const int n = ring.chords;
        // Each chord is located from the end of the one before.
        CDT::Vertex_handle last;
        for (int j = 1; j <= n; ++j)
            last = cdt.insertSegment(polarToPoint(ring.radius, a1 + (j - 1) * span / n),
                                     polarToPoint(ring.radius, a1 + j * span / n), MeshLevel::Ring, last);
    }
    if (std::abs(normalizeAngle(a1) - normalizeAngle(a2)) <= 1e-5)
        return;

    for (int k = 1; k <= L; ++k) {
        if (k == (L + 1) / 2)
            continue;
        for (double a : {a1, a2}) {
            if (k == 1) {
                const CDT::Vertex_handle v = cdt.vertexOnRayNearestRadius(m, normalizeAngle(a));
                if (v != CDT::Vertex_handle())
                    cdt.insertSegment(CDT::toQPointF(v->point()), polarToPoint(m + h, a), MeshLevel::Boundary);
            } else if (k == L) {
                const CDT::Vertex_handle v = cdt.vertexOnRayNearestRadius(m + L * h, normalizeAngle(a));
                if (v != CDT::Vertex_handle())
                    cdt.insertSegment(polarToPoint(m + (L - 1) * h, a), CDT::toQPointF(v->point()),
                                      MeshLevel::Boundary);
            } else {
                cdt.insertSegment(polarToPoint(m + (k - 1) * h, a), polarToPoint(m + k * h, a), MeshLevel::Boundary);
            }
        }
    }
}

void MotorMeshBuilder::markRingVertices(CDT &cdt, double radius, double tolerance, int level)
{
    for (auto e = cdt.constrained_edges_begin(); e != cdt.constrained_edges_end(); ++e) {
        const CDT::Vertex_handle u = e->first->vertex(CDT::ccw(e->second));
        const CDT::Vertex_handle v = e->first->vertex(CDT::cw(e->second));
        if (std::abs(std::sqrt(squaredRadius(CDT::toQPointF(u->point()))) - radius) >= tolerance
            || std::abs(std::sqrt(squaredRadius(CDT::toQPointF(v->point()))) - radius) >= tolerance)
            continue;
        for (const CDT::Vertex_handle &w : {u, v})
            if (level < w->level())
                w->setLevel(level);
    }
}

void MotorMeshBuilder::reorderAirgapEdges(CDT &cdt)
{
    const MeshOwner *doc = m_owner;
    const int L = doc->airgapNumberLayers();
    if (L < 4)
        return;
    const bool innerRotor = doc->isInnerRotor();
    const double m = innerRotor ? doc->rotorOuterDiameter() / 2.0 : doc->statorOuterDiameter() / 2.0;
    const double h = doc->airgap() / L;
    const double q = doc->airgapMeshQuality();
    const double s = isFuzzyZero(doc->sizeBoundMesh()) ? h : std::min(h, doc->sizeBoundMesh());
    const double w = q * 0.5 * s;
    const double alpha = std::atan(h / w) * kDegPerRad;
    const auto orientation = cdt.geom_traits().orientation_2_object();

    auto between = [](double low, double value, double high) { return fuzzyInRange(low, value, high); };
    guarded(tr("Critical error while reordering edges in airgap."), [&] {
        for (int j = 1; j <= L - 2; ++j) {
            // The sliding band, and layers whose rings differ (a Delaunay
            // strip between them is already as good as they allow).
            if (j == L / 2 || (!m_structured.isEmpty() && !isStructuredLayer(j)))
                continue;
            const double low = (m + j * h) * (m + j * h);
            const double high = (m + (j + 1) * h) * (m + (j + 1) * h);
            auto inLayer = [&](const CDT::Face_handle &f) {
                return !cdt.is_infinite(f) && f->is_in_domain() && between(low, squaredRadius(centroidOf(f)), high);
            };
            // Faces by the angle of their centroids; a face is kept through its
            // vertices, since earlier flips change the faces around it.
            QMap<double, std::array<CDT::Vertex_handle, 3>> faces;
            for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f)
                if (inLayer(f))
                    faces.insert(lineAngle(QLineF(QPointF(0, 0), centroidOf(f))), {f->vertex(0), f->vertex(1), f->vertex(2)});

            int position = 0;
            for (auto it = faces.cbegin(); it != faces.cend(); ++it, ++position) {
                if (position % 2 != 0)
                    continue;
                const double target = (position / 2) % 2 == 0 ? alpha : 180.0 - alpha;
                CDT::Face_handle f;
                const auto &vs = it.value();
                if (!cdt.is_face(vs[0], vs[1], vs[2], f) || !inLayer(f))
                    continue;
                const QPointF p0 = CDT::toQPointF(f->vertex(0)->point());
                const QPointF p1 = CDT::toQPointF(f->vertex(1)->point());
                const QPointF p2 = CDT::toQPointF(f->vertex(2)->point());
                const QPointF reference = std::abs(PolarPoint(p1).angle - PolarPoint(p2).angle) <= 1e-5 ? p1 : p0;
                const double F = lineAngle(QLineF(QPointF(0, 0), reference).normalVector());
                for (int e = 0; e < 3; ++e) {
                    const QPointF a = CDT::toQPointF(f->vertex(CDT::ccw(e))->point());
                    const QPointF b = CDT::toQPointF(f->vertex(CDT::cw(e))->point());
                    double K = normalizeAngle(lineAngle(QLineF(a, b)) - F);
                    if (K > 180.0)
                        K -= 180.0;
                    if (between(0, K, 5) || between(85, K, 95) || between(175, K, 180))
                        continue;
                    if (target - 30.0 < K && K < target + 30.0)
                        continue;
                    // Flip only an unconstrained edge between two faces of the
                    // same layer whose quadrilateral is strictly convex, and
                    // only where the flip leaves the worse of the two
                    // triangles no worse (the diagonals of a quadrilateral
                    // between two rings are as good as each other; beside a
                    // vertex a rounding error off a line the flip would give a
                    // sliver).
                    const CDT::Face_handle n = f->neighbor(e);
                    if (f->is_constrained(e) || !inLayer(n))
                        break;
                    const CDT::Point &pa = f->vertex(CDT::ccw(e))->point();
                    const CDT::Point &pb = f->vertex(CDT::cw(e))->point();
                    const CDT::Point &pp = f->vertex(e)->point();
                    const CDT::Point &pq = cdt.mirror_vertex(f, e)->point();
                    if (orientation(pp, pq, pa) == orientation(pp, pq, pb)
                        || orientation(pp, pq, pa) == CGAL::COLLINEAR || orientation(pp, pq, pb) == CGAL::COLLINEAR)
                        break;
                    const QPointF qa = CDT::toQPointF(pa), qb = CDT::toQPointF(pb);
                    const QPointF qp = CDT::toQPointF(pp), qq = CDT::toQPointF(pq);
                    const double before = std::min(smallestAngle(qp, qa, qb), smallestAngle(qq, qb, qa));
                    const double after = std::min(smallestAngle(qp, qa, qq), smallestAngle(qp, qq, qb));
                    if (after < before - 1e-9)
                        break;
                    cdt.flip(f, e);
                    break;
                }
            }
        }
    });
}

void MotorMeshBuilder::removeOutsideVertices(CDT &cdt)
{
    if (cdt.dimension() < 2)
        return;
    std::vector<CDT::Vertex_handle> outside;
    for (auto v = cdt.finite_vertices_begin(); v != cdt.finite_vertices_end(); ++v) {
        bool anyInside = false;
        CDT::Face_circulator f = cdt.incident_faces(v), done = f;
        do {
            if (!cdt.is_infinite(f) && f->is_in_domain())
                anyInside = true;
        } while (!anyInside && ++f != done);
        if (!anyInside)
            outside.push_back(v);
    }
    for (auto it = outside.rbegin(); it != outside.rend(); ++it) {
        if (cdt.are_there_incident_constraints(*it)) {
            const QPointF p = CDT::toQPointF((*it)->point());
            qWarning() << "At" << pointToString(p) << PolarPoint(p).toString() << "are_there_incident_constraints";
            continue;
        }
        cdt.remove(*it);
    }
}
