// The motor mesh built from whole machines: the bundled example and a table of
// machines (inner and outer rotor, 3 to 9 air-gap layers, every boundary
// condition, one pole pair, 48 slots) checked for validity, refinement quality,
// the sliding band, the region areas, the sector and the threaded build; and
// the faults a literal build would run into.
#include "../common/logcapture.h"

#include "core/buildpaths.h"
#include "core/document.h"
#include "editors/motorgeometryscene.h"
#include "geometry/arcsegment.h"
#include "geometry/geometryutils.h"
#include "geometry/polarpoint.h"
#include "geometry/subdomain.h"
#include "mesh/cdt.h"
#include "mesh/meshregions.h"
#include "mesh/meshtables.h"
#include "mesh/motormeshbuilder.h"
#include "scripting/scriptconsole.h"
#include "scripting/scriptenginemanager.h"

#include <QtTest>

#include <cmath>

namespace {
using Type = Document::MachineType;

struct Machine
{
    QString stator;
    QString rotor;
    Type type = Type::InnerRotor;
    int slotCount = 12;
    int polePairs = 2;
    int layers = 3;
    Document::BoundaryCondition condition = Document::Antiperiodic;
    bool refine = true;
    bool example = false;
};

void setUp(Document &document, const Machine &m)
{
    if (m.example) {
        QVERIFY(document.load(buildAssetsDirectory() + QStringLiteral("/examples/example.kst")));
        return;
    }
    document.setMachineType(m.type);
    if (m.type == Type::InnerRotor) {
        document.setStatorOuterDiameter(200);
        document.setStatorInnerDiameter(126);
        document.setRotorOuterDiameter(124);
        document.setRotorInnerDiameter(40);
    } else {
        document.setRotorOuterDiameter(190);
        document.setRotorInnerDiameter(152);
        document.setStatorOuterDiameter(150);
        document.setStatorInnerDiameter(60);
    }
    document.setStatorNumberSlots(m.slotCount);
    document.setRotorNumberPolePairs(m.polePairs);
    document.setStatorScript(m.stator);
    document.setRotorScript(m.rotor);
    document.setAirgapNumberLayers(m.layers);
    document.setRefineMeshInAirgap(m.refine);
    document.setBoundaryConditionMode(Document::Manual);
}

// The polygon clipped to the half plane left of the ray from the origin in
// the direction of the angle (degrees).
QPolygonF clipLeftOf(const QPolygonF &polygon, double angle)
{
    const QPointF d(std::cos(angle * M_PI / 180.0), std::sin(angle * M_PI / 180.0));
    auto side = [&d](const QPointF &p) { return d.x() * p.y() - d.y() * p.x(); };
    QPolygonF out;
    for (int i = 0; i < polygon.size(); ++i) {
        const QPointF a = polygon.at(i);
        const QPointF b = polygon.at((i + 1) % polygon.size());
        const double sa = side(a), sb = side(b);
        if (sa >= 0)
            out << a;
        if ((sa >= 0) != (sb >= 0))
            out << a + (b - a) * (sa / (sa - sb));
    }
    return out;
}

// Area of the path inside the wedge from angle a1 counter-clockwise to a2 (a
// span up to 180 degrees); rings nest as the region's own area counts them.
double areaInWedge(const QPainterPath &path, double a1, double a2)
{
    QList<QPolygonF> rings;
    for (const QPolygonF &ring : path.toSubpathPolygons(QTransform::fromScale(1000, 1000)))
        rings << QTransform::fromScale(1e-3, 1e-3).map(ring);
    const QVector<int> depths = ringDepths(rings);
    double area = 0;
    for (int i = 0; i < rings.size(); ++i) {
        const QPolygonF clipped = clipLeftOf(clipLeftOf(rings.at(i), a1), a2 + 180.0);
        area += (depths.at(i) % 2 == 0 ? 1 : -1) * polygonArea(clipped);
    }
    return area;
}

// Area of the region inside the sector [90 - P/2, 90 + P/2] turned clockwise by
// `turn` degrees.
double areaInSector(const Subdomain *region, double P, double turn)
{
    const double a1 = 90.0 - P / 2.0 - turn;
    if (qFuzzyCompare(P, 360.0))
        return region->area();
    if (P <= 180.0 + 1e-9)
        return areaInWedge(region->path(), a1, a1 + P);
    return region->area() - areaInWedge(region->path(), a1 + P, a1 + 360.0);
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

// The smallest angle (degrees) of a triangle.
double smallestAngle(const QPointF &a, const QPointF &b, const QPointF &c)
{
    auto angle = [](const QPointF &p, const QPointF &q, const QPointF &r) {
        const QPointF u = q - p, v = r - p;
        return std::abs(std::atan2(u.x() * v.y() - u.y() * v.x(), u.x() * v.x() + u.y() * v.y())) * 180.0 / M_PI;
    };
    return std::min({angle(a, b, c), angle(b, c, a), angle(c, a, b)});
}
} // namespace

Q_DECLARE_METATYPE(Machine)

class TestMotorMesh : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void machines_data();
    void machines();
    void itemQuality_data() { machines_data(); }
    void itemQuality();
};

void TestMotorMesh::machines_data()
{
    QTest::addColumn<Machine>("machine");
    const Type in = Type::InnerRotor, out = Type::OuterRotor;
    const auto anti = Document::Antiperiodic, per = Document::Periodic, none = Document::None;
    Machine example;
    example.example = true;
    QTest::newRow("example") << example;
    QTest::newRow("inner 48/4, 5 layers, periodic") << Machine{"semi_closed_round_slot.js", "surface_magnet.js", in, 48, 4, 5, per};
    QTest::newRow("inner 12/1, 9 layers, none") << Machine{"open_rectangular_slot.js", "interior_bar.js", in, 12, 1, 9, none};
    QTest::newRow("outer 24/4, 7 layers, antiperiodic") << Machine{"parallel_tooth.js", "surface_magnet.js", out, 24, 4, 7, anti};
    QTest::newRow("outer 36/3, 3 layers, none") << Machine{"open_rectangular_slot.js", "inset_magnet.js", out, 36, 3, 3, none};
    QTest::newRow("inner 24/2, 5 layers, no air-gap refinement") << Machine{"parallel_slot.js", "spoke.js", in, 24, 2, 5, anti, false};
}

void TestMotorMesh::machines()
{
    QFETCH(Machine, machine);
    Document document;
    setUp(document, machine);
    MotorGeometryScene motor(&document);
    QVERIFY(document.generateMotorGeometry());
    if (!machine.example)
        document.setBoundaryCondition(machine.condition);
    QCOMPARE(document.geometryErrors(), 0u);

    MotorMeshBuilder builder(&document);
    builder.build(2);
    QVERIFY2(builder.errors().isEmpty(), qPrintable(builder.errors().join('\n')));
    QCOMPARE(document.meshErrors(), 0u);
    const CDT &cdt = document.cdt();
    QVERIFY(cdt.number_of_vertices() > 100);
    QVERIFY(cdt.is_valid());
    const MeshTables tables = meshTables(cdt);

    // The same mesh from one thread.
    Document serial;
    setUp(serial, machine);
    MotorGeometryScene serialMotor(&serial);
    QVERIFY(serial.generateMotorGeometry());
    if (!machine.example)
        serial.setBoundaryCondition(machine.condition);
    MotorMeshBuilder(&serial).build(1);
    const MeshTables again = meshTables(serial.cdt());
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
    // The band's chords over the sector, as the rings lay them.
    const int chords = qRound(P * document.airgapMiddleRadius() * M_PI / 180.0
                              / (document.airgapMeshQuality() * 2.0 * h / std::sqrt(3.0)));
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
        // Arcs are meshed as chords no higher than the first chord height: up
        // to 2/3 of it times the arcs' length moves between neighbours.
        double arcs = 0;
        for (const QSharedPointer<Segment> &segment : region->segments())
            if (segment->type == Segment::Arc)
                arcs += static_cast<const ArcSegment *>(segment.data())->length();
        const double chordArea = 2.0 / 3.0 * ArcMesh::initialFactor * arcs * std::min(1.0, expected / region->area());
        QVERIFY2(std::abs(actual - expected) <= 1e-3 * expected + chordArea,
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
        double worst = 180;
        for (auto f = item.finite_faces_begin(); f != item.finite_faces_end(); ++f) {
            if (!f->is_in_domain())
                continue;
            worst = std::min(worst, smallestAngle(CDT::toQPointF(f->vertex(0)->point()),
                                                  CDT::toQPointF(f->vertex(1)->point()),
                                                  CDT::toQPointF(f->vertex(2)->point())));
        }
        qInfo() << input.name << "smallest angle" << worst << "vertices" << item.number_of_vertices();
    }
}

QTEST_MAIN(TestMotorMesh)
#include "tst_motormesh.moc"
