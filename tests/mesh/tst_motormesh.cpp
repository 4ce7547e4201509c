// The motor mesh built from whole machines: the bundled example and a table of
// machines (inner and outer rotor, 3 to 9 air-gap layers, every boundary
// condition, one pole pair, 48 slots) checked for validity, refinement quality,
// the sliding band, the region areas, the sector and the threaded build; and
// the faults a literal build would run into.
#include "../common/logcapture.h"
#include "../common/meshmachine.h"
#include "../common/meshvalidity.h"
#include "../common/sectorarea.h"

#include "base/buildpaths.h"
#include "core/document.h"
#include "geometry/arcsegment.h"
#include "geometry/geometryutils.h"
#include "geometry/polarpoint.h"
#include "geometry/subdomain.h"
#include "mesh/cdt.h"
#include "mesh/meshrefinement.h"
#include "mesh/meshregions.h"
#include "mesh/meshtables.h"
#include "mesh/motormeshbuilder.h"
#include "mesh/triangleangle.h"
#include "scripting/scriptconsole.h"
#include "scripting/scriptenginemanager.h"
#include "views/motorgeometryscene.h"

#include <QtTest>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>

namespace {
using Type = Document::MachineType;
using Machine = MeshMachine;

void setUp(Document &document, const Machine &m)
{
    setUpMeshMachine(document, m);
}

// A machine set up, generated with its scene and meshed as the studio does.
struct MeshedMachine
{
    Document document;
    std::unique_ptr<MotorGeometryScene> motor;
    std::unique_ptr<MotorMeshBuilder> builder;
};

// Sets the machine up (adjusted before its scene is made, where asked),
// generates it and meshes it from `threads` threads; any error of the
// geometry or the mesh fails the test.
void meshMachine(MeshedMachine &m, const Machine &machine, int threads = 2,
                 const std::function<void(Document &)> &adjust = {})
{
    setUp(m.document, machine);
    if (adjust)
        adjust(m.document);
    m.motor = std::make_unique<MotorGeometryScene>(&m.document);
    QVERIFY(m.document.generateMotorGeometry());
    if (!machine.example)
        m.document.setBoundaryCondition(machine.condition);
    QCOMPARE(m.document.geometryErrors(), 0u);
    m.builder = std::make_unique<MotorMeshBuilder>(&m.document);
    m.builder->build(threads);
    QVERIFY2(m.builder->errors().isEmpty(), qPrintable(m.builder->errors().join('\n')));
    QCOMPARE(m.document.meshErrors(), 0u);
}

double triangleArea(const MeshTables &t, const std::array<int, 3> &v)
{
    const QPointF a = t.points.at(v[0]), b = t.points.at(v[1]), c = t.points.at(v[2]);
    return ((b.x() - a.x()) * (c.y() - a.y()) - (c.x() - a.x()) * (b.y() - a.y())) / 2.0;
}

double innerAirgapRadius(const Document &d)
{
    return d.isInnerRotor() ? d.rotorOuterDiameter() / 2.0 : d.statorOuterDiameter() / 2.0;
}

int countOnRing(const MeshTables &t, double radius)
{
    int n = 0;
    for (const QPointF &p : t.points)
        n += std::abs(radius * radius - (p.x() * p.x() + p.y() * p.y())) <= 1e-5;
    return n;
}

// Calls visit(a, b, c) with the corners of each face of the mesh's domain.
template <typename Visit>
void forEachDomainFace(const CDT &cdt, Visit visit)
{
    for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f) {
        if (f->is_in_domain())
            visit(CDT::toQPointF(f->vertex(0)->point()), CDT::toQPointF(f->vertex(1)->point()),
                  CDT::toQPointF(f->vertex(2)->point()));
    }
}

// Corners where two constraints meet at less than the angle the refinement
// guarantees, each with the reach of its edges (1.5 times the longer one).
QList<QPair<QPointF, double>> sharpCorners(const CDT &cdt)
{
    QList<QPair<QPointF, double>> sharp;
    for (auto it = cdt.finite_vertices_begin(); it != cdt.finite_vertices_end(); ++it) {
        const CDT::Vertex_handle v = it;
        QList<QPair<double, double>> edges; // direction, length
        CDT::Edge_circulator e = cdt.incident_edges(v), done = e;
        if (e == nullptr)
            continue;
        do {
            if (cdt.is_infinite(e) || !cdt.is_constrained(*e))
                continue;
            const auto a = e->first->vertex(CDT::ccw(e->second));
            const auto other = a == v ? e->first->vertex(CDT::cw(e->second)) : a;
            const QLineF line(CDT::toQPointF(v->point()), CDT::toQPointF(other->point()));
            edges.append(qMakePair(lineAngle(line), line.length()));
        } while (++e != done);
        std::sort(edges.begin(), edges.end());
        for (int i = 0; i < edges.size() && edges.size() > 1; ++i) {
            const auto &p = edges.at(i);
            const auto &q = edges.at((i + 1) % edges.size());
            const double gap = normalizeAngle(q.first - p.first);
            if (gap > 1e-9 && gap < 20.7)
                sharp.append(qMakePair(CDT::toQPointF(v->point()), 1.5 * std::max(p.second, q.second)));
        }
    }
    return sharp;
}

bool nearSharpCorner(const QList<QPair<QPointF, double>> &sharp, const QPointF &point)
{
    return std::any_of(sharp.cbegin(), sharp.cend(), [&point](const QPair<QPointF, double> &s) {
        return QLineF(s.first, point).length() <= s.second;
    });
}

// The smallest angle of the air-gap triangles between the rings next to the
// parts (the layers the items do not mesh), away from sharp input corners.
double worstAngleBetweenRings(const Document &document, const CDT &cdt)
{
    const QList<QPair<QPointF, double>> sharp = sharpCorners(cdt);
    const int L = document.airgapNumberLayers();
    const double h = document.airgap() / L;
    const double m = innerAirgapRadius(document);
    double worst = 180;
    forEachDomainFace(cdt, [&](const QPointF &a, const QPointF &b, const QPointF &c) {
        const QPointF centroid = (a + b + c) / 3.0;
        const double r = std::hypot(centroid.x(), centroid.y());
        if (r <= m + h || r >= m + (L - 1) * h || nearSharpCorner(sharp, centroid))
            return;
        worst = std::min(worst, smallestAngle(a, b, c));
    });
    return worst;
}
} // namespace

class TestMotorMesh : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void machines_data();
    void machines();
    void itemQuality_data() { machines_data(); }
    void itemQuality();
    void itemAgainstFinerRing_data();
    void itemAgainstFinerRing();
    void airgapLayerQuality_data() { machines_data(); }
    void airgapLayerQuality();
    void refusedBuild_data();
    void refusedBuild();
    void airgapQualityMonotone();
    void ringDivisionLinear_data();
    void ringDivisionLinear();
    void refinementLimit();
    void sectorBudget();
    void sizeBeyondTheMemory();
    void unrefinedAirgapWarns();
    void airgapFlipsKeepConstraints();
    void toothTipCorners_data();
    void toothTipCorners();
    void thinTrianglesFillNarrowCorners_data();
    void thinTrianglesFillNarrowCorners();
};

void TestMotorMesh::machines_data()
{
    addMeshMachineRows();
}

void TestMotorMesh::machines()
{
    QFETCH(Machine, machine);
    MeshedMachine built;
    meshMachine(built, machine);
    if (QTest::currentTestFailed())
        return;
    const Document &document = built.document;
    const MotorMeshBuilder &builder = *built.builder;
    const CDT &cdt = document.cdt();
    QVERIFY(cdt.number_of_vertices() > 100);
    QVERIFY(isValidMesh(cdt));
    const MeshTables tables = meshTables(cdt);

    // The same mesh from one thread.
    MeshedMachine serial;
    meshMachine(serial, machine, 1);
    if (QTest::currentTestFailed())
        return;
    const MeshTables again = meshTables(serial.document.cdt());
    QCOMPARE(again.points, tables.points);
    QCOMPARE(again.levels, tables.levels);
    QVERIFY(again.triangles == tables.triangles);
    QCOMPARE(again.constrainedEdges, tables.constrainedEdges);

    // Every vertex inside the sector.
    const double P = document.periodAngle();
    const double rMin = std::min({document.statorInnerDiameter(), document.statorOuterDiameter(),
                                  document.rotorInnerDiameter(), document.rotorOuterDiameter()}) / 2.0;
    const double rMax = std::max({document.statorInnerDiameter(), document.statorOuterDiameter(),
                                  document.rotorInnerDiameter(), document.rotorOuterDiameter()}) / 2.0;
    for (const QPointF &p : tables.points) {
        const PolarPoint polar(p);
        QVERIFY2(polar.radius >= rMin - 1e-6 && polar.radius <= rMax + 1e-6, qPrintable(pointToString(p)));
        if (!qFuzzyCompare(P, 360.0) && !polar.isNull()) {
            const double offset = normalizeAngle(polar.angle - (90.0 - P / 2.0) + 1e-6);
            QVERIFY2(offset <= P + 2e-6, qPrintable(pointToString(p)));
        }
    }

    // The sliding band: no face of the domain, the same vertices on both rings.
    const int L = document.airgapNumberLayers();
    const double h = document.airgap() / L;
    const double m = innerAirgapRadius(document);
    const double band1 = m + (L - 1) / 2 * h;
    const double band2 = m + (L + 1) / 2 * h;
    for (const auto &t : tables.triangles) {
        const double r = std::hypot(triangleCentroid(tables, t).x(), triangleCentroid(tables, t).y());
        QVERIFY2(!(r > band1 + 1e-9 && r < band2 - 1e-9), qPrintable(QString::number(r)));
    }
    const int ring1 = countOnRing(tables, band1);
    QVERIFY(ring1 > 10);
    QCOMPARE(countOnRing(tables, band2), ring1);

    // The triangles of every region add up to the region's part of the sector.
    const QVector<MeshElement> elements = meshElementSubdomains(document, tables);
    // Two triangles that share an edge which is no constraint lie in one
    // region, also where arc chords cut a micrometre across a region's border.
    {
        QSet<QPair<int, int>> constrained;
        for (const QPair<int, int> &e : tables.constrainedEdges)
            constrained.insert(qMakePair(std::min(e.first, e.second), std::max(e.first, e.second)));
        QHash<QPair<int, int>, const MeshElement *> across;
        int mixed = 0;
        for (const MeshElement &e : elements)
            for (int k = 0; k < 3; ++k) {
                const QPair<int, int> edge(std::min(e.vertices[k], e.vertices[(k + 1) % 3]),
                                           std::max(e.vertices[k], e.vertices[(k + 1) % 3]));
                if (constrained.contains(edge))
                    continue;
                if (const MeshElement *other = across.value(edge, nullptr))
                    mixed += other->subdomain != e.subdomain;
                else
                    across.insert(edge, &e);
            }
        QCOMPARE(mixed, 0);
    }
    QHash<const Subdomain *, double> meshed;
    for (const MeshElement &e : elements) {
        QVERIFY2(e.subdomain, qPrintable(pointToString(triangleCentroid(tables, e.vertices))));
        QVERIFY(triangleArea(tables, e.vertices) > 0);
        meshed[e.subdomain] += triangleArea(tables, e.vertices);
    }
    const double polePitch = 180.0 / document.rotorNumberPolePairs();
    const double slotPitch = 360.0 / document.statorNumberSlots();
    const bool sector = !qFuzzyCompare(P, 360.0);
    const double rotorTurn = sector && qRound(P / polePitch) % 2 == 0 ? polePitch / 2 : 0;
    const double statorTurn = sector && qRound(P / slotPitch) % 2 == 0 ? slotPitch / 2 : 0;
    // The band's chords over the sector, as the rings lay them: near the count
    // the air gap asks for, whatever the slot and pole counts.
    const int chords = builder.ringChords();
    QVERIFY(chords >= builder.airgapRingChords());
    const double asked = P * document.airgapMiddleRadius() * M_PI / 180.0
        / (document.airgapMeshQuality() * 2.0 * h / std::sqrt(3.0));
    QVERIFY2(builder.airgapRingChords() <= 1.5 * asked && builder.airgapRingChords() >= asked / 1.5,
             qPrintable(QStringLiteral("%1 chords where the air gap asks for %2").arg(builder.airgapRingChords()).arg(asked)));
    const double bandArea = chords / 2.0 * std::sin(P * M_PI / 180.0 / chords) * (band2 * band2 - band1 * band1);
    const double innermost = document.isInnerRotor() ? document.rotorInnerDiameter() : document.statorInnerDiameter();
    for (const QSharedPointer<Subdomain> &region : document.subdomains()) {
        if (region->scope() < Subdomain::Stator || region->scope() > Subdomain::Airgap)
            continue;
        // The hole inside the innermost diameter is no part of the mesh.
        if (innermost > 1e-5 && region->contains(QPointF(0, 0)))
            continue;
        const double turn = region->scope() == Subdomain::Stator ? statorTurn
            : region->scope() == Subdomain::Rotor                 ? rotorTurn
                                                                  : 0.0;
        double expected = areaInSector(region.data(), P, turn);
        if (region->scope() == Subdomain::Airgap)
            expected -= bandArea;
        if (expected < 1e-6)
            continue;
        const double actual = meshed.value(region.data());
        // Arcs are meshed as chords no higher than the first chord height,
        // roundings into a cusp within a layer height.
        const double tolerance = meshedAreaTolerance(region.data(), expected, ArcMesh::initialFactor, h);
        QVERIFY2(std::abs(actual - expected) <= tolerance,
                 qPrintable(QStringLiteral("%1: meshed %2, region %3").arg(region->toolTip().replace('\n', ' '))
                                .arg(actual, 0, 'g', 10).arg(expected, 0, 'g', 10)));
    }
}

void TestMotorMesh::itemQuality()
{
    QFETCH(Machine, machine);
    Document document;
    setUp(document, machine);
    QVERIFY(document.generateMotorGeometry());
    MotorMeshBuilder builder(&document);
    for (const MeshItemInput &input : {builder.rotorInput(), builder.statorInput()}) {
        QList<ArcMesh> arcs;
        int steps = 0;
        const CDT item = builder.refineItem(input, arcs, &steps);
        QVERIFY(steps > 0);
        QVERIFY(item.is_valid());

        // Corners of the input where two constraints meet at less than the
        // angle the refinement guarantees, with the reach of their edges.
        const QList<QPair<QPointF, double>> sharp = sharpCorners(item);

        double worst = 180;
        forEachDomainFace(item, [&](const QPointF &a, const QPointF &b, const QPointF &c) {
            if (!nearSharpCorner(sharp, (a + b + c) / 3.0))
                worst = std::min(worst, smallestAngle(a, b, c));
        });
        QVERIFY2(worst >= 20.7 - 1e-6, qPrintable(QStringLiteral("%1: smallest angle %2").arg(input.name).arg(worst)));
    }
}

void TestMotorMesh::itemAgainstFinerRing_data()
{
    QTest::addColumn<Machine>("machine");
    // The size bound of the second meshing over the first's (1: the same).
    QTest::addColumn<double>("sizeScale");
    // The machines whose items mesh their first air-gap ring.
    for (const auto &row : meshMachineTable()) {
        if (!row.second.refine)
            continue;
        QTest::newRow(qPrintable(row.first + QStringLiteral(", same input"))) << row.second << 1.0;
        QTest::newRow(qPrintable(row.first + QStringLiteral(", finer size bound"))) << row.second << 0.15;
    }
}

void TestMotorMesh::itemAgainstFinerRing()
{
    // An item meshed again against a finer first ring by the builder that
    // meshed it before gives the mesh a builder meshing it only against that
    // ring gives: the passes it takes over from the first meshing are those
    // it would have made, and none are taken over from another input.
    QFETCH(Machine, machine);
    QFETCH(double, sizeScale);
    Document document;
    setUp(document, machine);
    QVERIFY(document.generateMotorGeometry());
    MotorMeshBuilder again(&document);
    MotorMeshBuilder fresh(&document);
    for (const MeshItemInput &first : {again.rotorInput(), again.statorInput()}) {
        QList<ArcMesh> arcs;
        int steps = 0;
        again.refineItem(first, arcs, &steps);
        QVERIFY(steps > 0);

        MeshItemInput finer = first;
        finer.ringChords = 2 * first.ringChords;
        finer.sizeBound = sizeScale * first.sizeBound;
        QVERIFY(sizeScale == 1.0 || finer.sizeBound < first.sizeBound);
        int againSteps = 0, freshSteps = 0;
        const MeshTables a = meshTables(again.refineItem(finer, arcs, &againSteps));
        QList<ArcMesh> freshArcs;
        const MeshTables b = meshTables(fresh.refineItem(finer, freshArcs, &freshSteps));
        QCOMPARE(againSteps, freshSteps);
        QCOMPARE(arcs.size(), freshArcs.size());
        for (int i = 0; i < arcs.size(); ++i)
            QCOMPARE(arcs.at(i).factor, freshArcs.at(i).factor);
        QVERIFY(countOnRing(a, finer.firstRing) > finer.ringChords);
        QCOMPARE(a.points, b.points);
        QCOMPARE(a.levels, b.levels);
        QCOMPARE(a.triangles, b.triangles);
        QCOMPARE(a.constrainedEdges, b.constrainedEdges);
    }
}

void TestMotorMesh::airgapLayerQuality()
{
    // No slivers in the air gap, where the torque is computed: the layer next
    // to each part is meshed with the part against a ring of the same vertices
    // as the assembly's ring, so it keeps the refinement's angle bound (away
    // from input corners sharper than that); a layer between two rings is
    // quadrilaterals of chord and layer height cut in two.
    QFETCH(Machine, machine);
    MeshedMachine built;
    meshMachine(built, machine);
    if (QTest::currentTestFailed())
        return;
    const Document &document = built.document;
    const MotorMeshBuilder &builder = *built.builder;
    const CDT &cdt = document.cdt();
    const QList<QPair<QPointF, double>> sharp = sharpCorners(cdt);

    const int L = document.airgapNumberLayers();
    const double h = document.airgap() / L;
    const double m = innerAirgapRadius(document);
    QVector<double> worst(L, 180.0);
    QVector<int> faces(L, 0);
    forEachDomainFace(cdt, [&](const QPointF &a, const QPointF &b, const QPointF &c) {
        const QPointF centroid = (a + b + c) / 3.0;
        const double r = std::hypot(centroid.x(), centroid.y());
        if (r <= m || r >= m + L * h || nearSharpCorner(sharp, centroid))
            return;
        const int layer = std::clamp(int((r - m) / h), 0, L - 1);
        worst[layer] = std::min(worst.at(layer), smallestAngle(a, b, c));
        faces[layer] += 1;
    });
    // Every ring holds the vertices of its chords and no more: the items'
    // first rings are whole where they meet the assembly's layers.
    const MeshTables tables = meshTables(cdt);
    QVERIFY(builder.ringChords() >= builder.airgapRingChords());
    QVERIFY(builder.airgapRings().size() >= L - 1);
    for (const AirgapRing &ring : builder.airgapRings()) {
        const int ends = qFuzzyCompare(document.periodAngle(), 360.0) ? ring.chords : ring.chords + 1;
        QCOMPARE(countOnRing(tables, ring.radius), ends);
    }
    // The rings of the sliding band have one division.
    const double bandRadius = m + (L - 1) / 2 * h;
    for (const AirgapRing &ring : builder.airgapRings())
        if (std::abs(ring.radius - bandRadius) < 1e-9 || std::abs(ring.radius - bandRadius - h) < 1e-9)
            QCOMPARE(ring.chords, builder.ringChords());

    for (int layer = 0; layer < L; ++layer) {
        if (layer == L / 2)
            continue; // the sliding band
        // Without the refinement in the air gap nothing meshes the layers next
        // to the parts: they join the parts' own chords to the rings.
        if (!machine.refine && (layer == 0 || layer == L - 1))
            continue;
        QVERIFY(faces.at(layer) > 0);
        QStringList rings;
        for (const AirgapRing &ring : builder.airgapRings())
            rings << QStringLiteral("%1 mm: %2").arg(ring.radius - m).arg(ring.chords);
        QVERIFY2(worst.at(layer) >= 20.7 - 1e-6,
                 qPrintable(QStringLiteral("layer %1 of %2: smallest angle %3 degrees, rings %4")
                                .arg(layer + 1).arg(L).arg(worst.at(layer)).arg(rings.join(QStringLiteral(", ")))));
    }
}

void TestMotorMesh::refusedBuild_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no air gap") << "rotorOuterDiameter" << QVariant(126.0) << "the air gap is 0 mm";
    QTest::newRow("negative air gap") << "rotorOuterDiameter" << QVariant(130.0) << "the air gap is -2 mm";
    QTest::newRow("no slots") << "statorNumberSlots" << QVariant(0) << "the number of stator slots is 0";
    QTest::newRow("no pole pairs") << "rotorNumberPolePairs" << QVariant(0) << "the number of pole pairs is 0";
    QTest::newRow("stator diameters swapped") << "statorInnerDiameter" << QVariant(250.0) << "the geometry has errors";
    QTest::newRow("triangle side of a micrometre") << "sizeBoundMesh" << QVariant(0.001)
                                                   << "the maximum triangle side 0.001 mm is below 0.01 mm";
}

void TestMotorMesh::refusedBuild()
{
    QFETCH(QString, property);
    QFETCH(QVariant, value);
    QFETCH(QString, reason);
    Document document;
    setUp(document, Machine{"parallel_slot.js", "interior_v.js", Type::InnerRotor, 12, 2, 3, Document::None});
    MotorGeometryScene motor(&document);
    QVERIFY(document.generateMotorGeometry());
    MotorMeshBuilder builder(&document);
    builder.build();
    QVERIFY(document.cdt().number_of_vertices() > 0);

    if (property == QLatin1String("sizeBoundMesh"))
        document.setAutoSizeBoundMesh(false);
    QVERIFY(document.setProperty(property.toLatin1().constData(), value));
    document.generateMotorGeometry();
    QSignalSpy console(document.scriptEngineManager()->console(), &ScriptConsole::error);
    LogCapture log;
    builder.build();
    QCOMPARE(document.meshErrors(), MeshErrors(MeshError::NotBuilt));
    QCOMPARE(document.meshErrorsText(), QStringLiteral("The mesh is not built: the dimensions, counts or geometry have errors"));
    QCOMPARE(document.cdt().number_of_vertices(), std::size_t(0));
    QCOMPARE(console.count(), 1);
    const QString text = console.first().first().toString();
    QVERIFY2(text.startsWith(QStringLiteral("The mesh is not built: ") + reason), qPrintable(text));
    QVERIFY(log.contains(QtWarningMsg, text));
}

void TestMotorMesh::airgapQualityMonotone()
{
    // A finer air-gap quality never gives worse triangles between the rings.
    const Machine machine{"semi_closed_round_slot.js", "surface_magnet.js", Type::InnerRotor, 24, 2, 5, Document::Periodic};
    QMap<double, double> worst;
    for (double quality : {1.0, 1.5, 2.0}) {
        MeshedMachine built;
        meshMachine(built, machine, 2, [quality](Document &d) { d.setAirgapMeshQuality(quality); });
        if (QTest::currentTestFailed())
            return;
        worst.insert(quality, worstAngleBetweenRings(built.document, built.document.cdt()));
    }
    QVERIFY2(worst.value(1.0) >= worst.value(1.5) - 1e-6 && worst.value(1.5) >= worst.value(2.0) - 1e-6,
             qPrintable(QStringLiteral("smallest angles: high %1, medium %2, low %3")
                            .arg(worst.value(1.0)).arg(worst.value(1.5)).arg(worst.value(2.0))));
    QVERIFY(worst.value(2.0) >= 20.7);
}

void TestMotorMesh::ringDivisionLinear_data()
{
    QTest::addColumn<int>("slotCount");
    QTest::addColumn<int>("polePairs");
    QTest::addColumn<int>("layers");
    QTest::newRow("192/17, whole circle") << 192 << 17 << 5;
    QTest::newRow("61/10, whole circle") << 61 << 10 << 5;
    QTest::newRow("192/17, whole circle, 3 layers") << 192 << 17 << 3;
    QTest::newRow("61/10, whole circle, 3 layers") << 61 << 10 << 3;
    QTest::newRow("768/65, whole circle, 3 layers") << 768 << 65 << 3;
}

void TestMotorMesh::ringDivisionLinear()
{
    // The rings grow with the circumference alone, not with the product of the
    // slot and pole counts.  With five layers the rings between take the plain
    // count and the items' own first rings hold whole chords in each of their
    // half pitches, near that count.  With three layers the items' first rings
    // are the rings of the sliding band and share one division: each item then
    // meshes a span of one or more pitches whose half holds whole chords.
    QFETCH(int, slotCount);
    QFETCH(int, polePairs);
    QFETCH(int, layers);
    Document document;
    setUp(document, Machine{"parallel_slot.js", "interior_v.js", Type::InnerRotor, slotCount, polePairs, layers, Document::None});
    document.setBoundaryCondition(Document::None);
    QCOMPARE(document.periodAngle(), 360.0);
    const double h = document.airgap() / layers;
    const double asked = 360.0 * document.airgapMiddleRadius() * M_PI / 180.0
        / (document.airgapMeshQuality() * 2.0 * h / std::sqrt(3.0));
    MotorMeshBuilder builder(&document);
    const int chords = builder.airgapRingChords();
    if (layers >= 5)
        QCOMPARE(chords, qRound(asked));
    QVERIFY2(chords >= asked / 1.5 && chords <= 1.5 * asked,
             qPrintable(QStringLiteral("%1 chords, %2 asked").arg(chords).arg(asked)));
    for (const MeshItemInput &input : {builder.statorInput(), builder.rotorInput()}) {
        const double pitch = input.rotor ? 180.0 / polePairs : 360.0 / slotCount;
        QVERIFY(input.unitPitches >= 1);
        QCOMPARE(input.pitch, input.unitPitches * pitch);
        QCOMPARE(input.halfPitches, 2 * qRound(360.0 / input.pitch));
        const int sector = input.ringChords * input.halfPitches;
        if (layers < 5) {
            QCOMPARE(sector, chords);
            // No more than a quarter of a part in one item.
            QVERIFY2(input.halfPitches >= 8,
                     qPrintable(QStringLiteral("%1: %2 pitches in one item").arg(input.name).arg(input.unitPitches)));
        } else {
            QCOMPARE(input.unitPitches, 1);
            QVERIFY2(sector >= chords / 2 && sector <= 2 * chords,
                     qPrintable(QStringLiteral("%1: %2 chords, %3 plain").arg(input.name).arg(sector).arg(chords)));
        }
    }
}

void TestMotorMesh::sectorBudget()
{
    // The step limit of an item follows from the memory budget of the whole
    // sector: a budget the finished mesh fits in leaves it whole, and the
    // estimate before the build is near what the build gives.
    const Machine machine{"parallel_slot.js", "interior_v.js", Type::InnerRotor, 12, 2, 3, Document::None, true, 2};
    Document document;
    setUp(document, machine);
    MotorGeometryScene motor(&document);
    QVERIFY(document.generateMotorGeometry());
    MotorMeshBuilder unlimited(&document);
    unlimited.build(2);
    QVERIFY(!unlimited.isIncomplete());
    const MeshTables whole = meshTables(document.cdt());
    QVERIFY(whole.points.size() > 1000);
    const double estimate = double(unlimited.estimatedTriangles()) / whole.triangles.size();
    QVERIFY2(estimate > 0.7 && estimate < 1.3, qPrintable(QString::number(estimate)));

    MotorMeshBuilder budgeted(&document);
    budgeted.setMemoryBudget(whole.points.size() * MotorMeshBuilder::buildBytesPerVertex());
    budgeted.build(2);
    QCOMPARE(budgeted.maxSectorVertices(), qint64(whole.points.size()));
    QVERIFY2(budgeted.errors().isEmpty(), qPrintable(budgeted.errors().join('\n')));
    QVERIFY(!budgeted.isIncomplete());
    QCOMPARE(document.meshErrors(), 0u);
    QVERIFY(document.cdt().number_of_vertices() > std::size_t(whole.points.size() / 2));
}

void TestMotorMesh::sizeBeyondTheMemory()
{
    // A size whose mesh would need more memory than there is: said before
    // the build, with the estimate, and no refinement runs.
    Document document;
    setUp(document, Machine{"parallel_slot.js", "interior_v.js", Type::InnerRotor, 12, 2, 3, Document::None, true, 0.05});
    MotorGeometryScene motor(&document);
    QVERIFY(document.generateMotorGeometry());
    MotorMeshBuilder builder(&document);
    builder.setMemoryBudget(qint64(64) << 20);
    QSignalSpy console(document.scriptEngineManager()->console(), &ScriptConsole::error);
    LogCapture log;
    builder.build(2);
    QCOMPARE(document.meshErrors(), MeshErrors(MeshError::TooLarge));
    QCOMPARE(console.count(), 1);
    const QString text = console.first().first().toString();
    const qint64 triangles = builder.estimatedTriangles();
    QVERIFY(triangles > 10000000);
    QVERIFY2(text.startsWith(QStringLiteral("The mesh is not built: a maximum triangle side of 0.05 mm gives the "
                                            "sector about %1 triangles, which need about ").arg(triangles))
                 && text.endsWith(QStringLiteral(" MB of memory; 64 MB are available.")),
             qPrintable(text));
    QVERIFY(log.contains(QtWarningMsg, text));
    QCOMPARE(builder.times().statorSteps + builder.times().rotorSteps, 0);
    QCOMPARE(document.cdt().number_of_vertices(), std::size_t(0));
}

void TestMotorMesh::unrefinedAirgapWarns()
{
    // Without refinement in the air gap its layers join the rings to the
    // parts' chords as they are; the engineer is told how thin the triangles
    // there are, on the console as a warning.
    Document document;
    setUp(document, Machine{"parallel_slot.js", "spoke.js", Type::InnerRotor, 24, 2, 5, Document::Antiperiodic, false});
    MotorGeometryScene motor(&document);
    QVERIFY(document.generateMotorGeometry());
    MotorMeshBuilder builder(&document);
    QSignalSpy warnings(document.scriptEngineManager()->console(), &ScriptConsole::warn);
    LogCapture log;
    builder.build(2);
    QCOMPARE(document.meshErrors(), 0u);
    QCOMPARE(warnings.count(), 1);
    const QString text = warnings.first().first().toString();
    const QRegularExpression figures(QStringLiteral("^The mesh is not refined in the air gap: (\\d+) of its (\\d+) "
                                                    "triangles there have an angle below 15 degrees, the smallest "
                                                    "([0-9.]+) degrees\\."));
    const QRegularExpressionMatch match = figures.match(text);
    QVERIFY2(match.hasMatch(), qPrintable(text));
    QVERIFY(match.captured(1).toInt() > 0 && match.captured(1).toInt() < match.captured(2).toInt());
    QVERIFY(match.captured(3).toDouble() < 15.0);
    QVERIFY(log.contains(QtWarningMsg, text));
}

void TestMotorMesh::refinementLimit()
{
    // A mesh the air gap and the arcs decide more than the size bound: the
    // estimate lets it pass a budget that its refinement then meets in the
    // items (on pool threads).  The report reaches the console and the error
    // word on the GUI thread, and the build leaves no mesh: an unfinished one
    // is never taken for the machine's.
    Document document;
    setUp(document, Machine{"parallel_slot.js", "interior_v.js", Type::InnerRotor, 12, 2, 3, Document::None, true, 20});
    MotorGeometryScene motor(&document);
    QVERIFY(document.generateMotorGeometry());
    MotorMeshBuilder builder(&document);
    builder.build(2);
    const qint64 allowed = builder.estimatedTriangles() / 2 + 1;
    QVERIFY2(qint64(document.cdt().number_of_vertices()) > 10 * allowed,
             qPrintable(QStringLiteral("%1 vertices, %2 allowed").arg(document.cdt().number_of_vertices()).arg(allowed)));
    builder.setMemoryBudget(allowed * MotorMeshBuilder::buildBytesPerVertex());
    QSignalSpy console(document.scriptEngineManager()->console(), &ScriptConsole::error);
    QList<QThread *> threads;
    connect(document.scriptEngineManager()->console(), &ScriptConsole::error, this,
            [&threads] { threads << QThread::currentThread(); }, Qt::DirectConnection);
    connect(&document, &Document::meshErrorsChanged, this,
            [&threads] { threads << QThread::currentThread(); }, Qt::DirectConnection);
    LogCapture log;
    builder.build(2);
    QCOMPARE(document.meshErrors() & MeshError::Critical, MeshErrors(MeshError::Critical));
    QVERIFY(console.count() >= 1);
    const QString text = console.first().first().toString();
    QVERIFY2(text.contains(QStringLiteral("Critical error while refining"))
                 && text.contains(QStringLiteral("the mesh is incomplete and is not kept: the refinement stopped after")),
             qPrintable(text));
    // The cause named is the memory, not the size bound.
    QVERIFY2(text.contains(QStringLiteral("would give the sector more than %1 vertices, which need more than the "
                                          "%2 MB of memory available")
                               .arg(allowed)
                               .arg(allowed * MotorMeshBuilder::buildBytesPerVertex() / (1024 * 1024)))
                 && !text.contains(QStringLiteral("too small")),
             qPrintable(text));
    QVERIFY(builder.isIncomplete());
    QVERIFY(!threads.isEmpty());
    for (QThread *thread : threads)
        QCOMPARE(thread, QCoreApplication::instance()->thread());
    QCOMPARE(document.cdt().number_of_vertices(), std::size_t(0));
}

void TestMotorMesh::airgapFlipsKeepConstraints()
{
    // Two air-gap layers of five between rings, one quadrilateral's diagonal a
    // constraint: the reordering turns the other diagonals into an
    // alternating pattern and leaves the constraint alone.
    Document document;
    document.setRotorOuterDiameter(100);
    document.setStatorInnerDiameter(105);
    document.setAirgapNumberLayers(5);
    MotorMeshBuilder builder(&document);
    const double m = 50, h = 0.5;
    const int n = 40;
    CDT cdt;
    for (int i = 1; i <= 3; ++i)
        for (int j = 0; j < n; ++j)
            cdt.insertSegment(PolarPoint(m + i * h, 60 + j * 60.0 / n).toPoint(),
                              PolarPoint(m + i * h, 60 + (j + 1) * 60.0 / n).toPoint(), MeshLevel::Ring);
    for (double a : {60.0, 120.0})
        cdt.insertSegment(PolarPoint(m + h, a).toPoint(), PolarPoint(m + 3 * h, a).toPoint(), MeshLevel::Boundary);
    const QPointF d1 = PolarPoint(m + h, 60 + 10 * 60.0 / n).toPoint();
    const QPointF d2 = PolarPoint(m + 2 * h, 60 + 11 * 60.0 / n).toPoint();
    cdt.insertSegment(d1, d2, MeshLevel::Boundary);
    markMeshDomain(cdt, {});
    LogCapture log;
    builder.reorderAirgapEdges(cdt);
    QVERIFY2(builder.errors().isEmpty(), qPrintable(builder.errors().join('\n')));
    QVERIFY(isValidMesh(cdt));
    CDT::Face_handle f;
    int i = 0;
    QVERIFY(cdt.is_edge(cdt.insertPoint(d1), cdt.insertPoint(d2), f, i));
    QVERIFY(f->is_constrained(i));
    // Both diagonal directions are present in the layer.
    int rising = 0, falling = 0;
    for (auto e = cdt.finite_edges_begin(); e != cdt.finite_edges_end(); ++e) {
        const PolarPoint a(CDT::toQPointF(e->first->vertex(CDT::ccw(e->second))->point()));
        const PolarPoint b(CDT::toQPointF(e->first->vertex(CDT::cw(e->second))->point()));
        if (std::abs(std::abs(a.radius - b.radius) - h) > 1e-6 || std::min(a.radius, b.radius) > m + 1.5 * h)
            continue;
        if (std::abs(a.angle - b.angle) < 1e-6)
            continue;
        ((a.radius < b.radius) == (a.angle < b.angle) ? rising : falling) += 1;
    }
    QVERIFY(rising > 5);
    QVERIFY(falling > 5);
}

void TestMotorMesh::toothTipCorners_data()
{
    QTest::addColumn<Machine>("machine");
    // Tooth tips rounded into the bore: the rounding meets the bore circle
    // tangentially, and its chords run within the geometry's tolerance of the
    // bore's chords for some tens of micrometres (outside the bore with an
    // inner rotor, inside with an outer one).
    QTest::newRow("outer 24/4") << Machine{"semi_closed_round_slot.js", "surface_magnet.js", Type::OuterRotor, 24, 4, 3,
                                           Document::Antiperiodic};
    QTest::newRow("inner 24/2") << Machine{"semi_closed_round_slot.js", "interior_v.js", Type::InnerRotor, 24, 2, 3,
                                           Document::Antiperiodic};
}

void TestMotorMesh::toothTipCorners()
{
    // Where the rounding and the bore are closer than the geometry's tolerance
    // they are one curve: the mesh has no triangle smaller than that tolerance
    // and no sliver in the wedge between the two, so the refinement's angle
    // bound holds everywhere (these machines have no sharper corner).
    QFETCH(Machine, machine);
    MeshedMachine built;
    meshMachine(built, machine);
    if (QTest::currentTestFailed())
        return;
    const Document &document = built.document;
    const double tolerance = document.geometryData().tolerance;
    QVERIFY(tolerance > 0);
    const CDT &cdt = document.cdt();
    int tiny = 0;
    double worst = 180;
    QPointF where;
    forEachDomainFace(cdt, [&](const QPointF &a, const QPointF &b, const QPointF &c) {
        tiny += std::max({QLineF(a, b).length(), QLineF(b, c).length(), QLineF(c, a).length()}) < tolerance;
        const double angle = smallestAngle(a, b, c);
        if (angle < worst) {
            worst = angle;
            where = (a + b + c) / 3.0;
        }
    });
    QCOMPARE(tiny, 0);
    QVERIFY2(worst >= 20.7 - 1e-6, qPrintable(QStringLiteral("smallest angle %1 degrees at %2 (radius %3)")
                                                  .arg(worst).arg(pointToString(where))
                                                  .arg(std::hypot(where.x(), where.y()), 0, 'f', 6)));
}

void TestMotorMesh::thinTrianglesFillNarrowCorners_data()
{
    addMeshMachineRows();
    Machine finer{"open_rectangular_slot.js", "interior_bar.js", Type::InnerRotor, 12, 1, 9, Document::None};
    finer.sizeBound = 2;
    QTest::newRow("inner 12/1, 9 layers, 2 mm") << finer;
}

void TestMotorMesh::thinTrianglesFillNarrowCorners()
{
    // Beyond the angle the refinement guarantees, few triangles have an angle
    // below 25 degrees (a triangle that fills a corner of the drawing
    // narrower than that between two of its constrained edges has one
    // whatever the mesh, and is not counted): the refinement goes on towards
    // a larger bound where that keeps the air-gap rings as they are (a band
    // of the part along the air gap may keep the guaranteed bound alone).
    // Without refinement the air gap's first layers join the parts' chords as
    // they are, and are not looked at.
    constexpr double kAngle = 25.0;
    constexpr double kShare = 0.0125;
    QFETCH(Machine, machine);
    MeshedMachine built;
    meshMachine(built, machine);
    if (QTest::currentTestFailed())
        return;
    const Document &document = built.document;
    const double r1 = innerAirgapRadius(document);
    const double r2 = r1 + document.airgap();
    const CDT &cdt = document.cdt();
    int faces = 0, thin = 0, inCorners = 0;
    QPointF where;
    for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f) {
        if (!f->is_in_domain())
            continue;
        ++faces;
        std::array<QPointF, 3> p;
        for (int i = 0; i < 3; ++i)
            p[i] = CDT::toQPointF(f->vertex(i)->point());
        const QPointF centroid = (p[0] + p[1] + p[2]) / 3.0;
        const double r = std::hypot(centroid.x(), centroid.y());
        if (!document.refineMeshInAirgap() && r > r1 && r < r2)
            continue;
        // The smallest angle lies at the vertex opposite the shortest side.
        int corner = 0;
        double shortest = std::numeric_limits<double>::max();
        for (int i = 0; i < 3; ++i) {
            const double side = QLineF(p[CDT::ccw(i)], p[CDT::cw(i)]).length();
            if (side < shortest) {
                shortest = side;
                corner = i;
            }
        }
        if (smallestAngle(p[0], p[1], p[2]) >= kAngle)
            continue;
        ++thin;
        const QLineF a(p[corner], p[CDT::ccw(corner)]), b(p[corner], p[CDT::cw(corner)]);
        const double angle = a.angleTo(b) <= 180 ? a.angleTo(b) : 360 - a.angleTo(b);
        if (f->is_constrained(CDT::ccw(corner)) && f->is_constrained(CDT::cw(corner)) && angle < kAngle) {
            ++inCorners;
            continue;
        }
        where = centroid;
    }
    QVERIFY2(thin - inCorners <= kShare * faces,
             qPrintable(QStringLiteral("%1 of %2 triangles below %3 degrees, %4 of them in narrow corners; one at %5")
                            .arg(thin).arg(faces).arg(kAngle).arg(inCorners).arg(pointToString(where))));
}

QTEST_MAIN(TestMotorMesh)

#include "tst_motormesh.moc"
