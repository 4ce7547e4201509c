// The analysis of DXF import drawings without the dialog: the sector and
// count rules, the regions of the sector, the radii, the border sides and
// winding layers, and the import in millimetres, on drawings written by ezdxf.

#include "exchange/dxfanalysisjob.h"
#include "exchange/dxfdrawinganalysis.h"
#include "exchange/dxfreader.h"
#include "geometry/polarpoint.h"
#include "geometry/segmentsides.h"
#include "geometry/shapelistoperations.h"
#include "geometry/subdomain.h"
#include "materials/generalmaterial.h"
#include "materials/ironmaterial.h"
#include "materials/magnetmaterial.h"
#include "materials/windingmaterial.h"

#include "dxfimportfixtures.h"
#include "dxfstressdrawings.h"

#include "../common/pythonscript.h"

#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cmath>

Q_DECLARE_METATYPE(DxfDrawingAnalysis::Problem)

namespace {

QPointF polar(double r, double a)
{
    return PolarPoint(r, a).toPoint();
}

// The iron and the slot of the half-slot drawings, in drawing units.
const QPointF kIron = polar(85, 84);
const QPointF kSlot(2, 65);

// The rotor drawing's core, the air beside the magnet and the magnet.
const QPointF kRotorCore = polar(2.5, 70);
const QPointF kRotorAir = polar(4.25, 52);
const QPointF kMagnet = polar(4.25, 75);

bool onYAxisAbove(const JsShapePtr &s, double y)
{
    return s->type() == JsShape::Line && std::abs(s->p1().x()) < 1e-9 && std::abs(s->p2().x()) < 1e-9
        && std::min(s->p1().y(), s->p2().y()) > y - 1e-9;
}

} // namespace

class TestDxfDrawingAnalysis : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void halfSlotSector();
    void drawingChecks_data();
    void drawingChecks();
    void noRegion_data();
    void noRegion();
    void wholeStatorCutBySector();
    void importInMillimetres_data();
    void importInMillimetres();
    void windingLayers_data();
    void windingLayers();
    void magnetBorders_data();
    void magnetBorders();
    void workInProportionToTheDrawing();
    void materialPointsBesideFirstSegment();
    void lineDrawnAlongItselfGraphWork();
    void cancelStopsTheRegionSearch();
    void wholeCountFromTheShapes_data();
    void wholeCountFromTheShapes();

private:
    // The analysis of a fixture drawing, built and checked.
    bool analyse(DxfDrawingAnalysis &analysis, const QString &name, int division = 1, double tolerance = 0)
    {
        DXF_Reader reader;
        if (!reader.read(m_dir.filePath(name + QStringLiteral(".dxf"))))
            return false;
        analysis.setShapes(reader.shapes());
        analysis.build(division, tolerance);
        m_check = analysis.check();
        return true;
    }
    // Gives the regions under the points the material, as the dialog does.
    static bool assign(DxfDrawingAnalysis &analysis, const QList<QPointF> &points, const AbstractMaterial &material)
    {
        for (const QPointF &p : points) {
            Subdomain *region = analysis.regionAt(p);
            if (!region || !analysis.inSector(region))
                return false;
            region->setMaterial(material);
        }
        return true;
    }

    QTemporaryDir m_dir;
    DxfDrawingAnalysis::Check m_check;
};

void TestDxfDrawingAnalysis::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const PythonResult result = runPython(QString::fromUtf8(kFixtureScript), {m_dir.path()});
    QVERIFY2(result.ok, result.errors.constData());
}

// 80 to 90 degrees: 18 slots; the iron and the slot are the sector's regions,
// the outline of the drawing is not; the radii follow the regions with a
// material.
void TestDxfDrawingAnalysis::halfSlotSector()
{
    DxfDrawingAnalysis analysis(DxfDrawingAnalysis::StatorSlot);
    QVERIFY(analyse(analysis, QStringLiteral("slot_80_90")));
    QVERIFY(!analysis.originInMiddle());
    QVERIFY2(m_check.passed(), qPrintable(m_check.message));
    QVERIFY(m_check.message.isEmpty());
    QVERIFY(m_check.markers.isEmpty());
    QVERIFY(!m_check.wholeCrossSection);
    QCOMPARE(m_check.count, 18);
    QVERIFY(analysis.hasSector());
    QCOMPARE(analysis.minAngle(), 80.0);
    QCOMPARE(analysis.maxAngle(), 90.0);
    QCOMPARE(analysis.slotCount(), 18);

    Subdomain *iron = analysis.regionAt(kIron);
    Subdomain *slot = analysis.regionAt(kSlot);
    QVERIFY(iron && slot && iron != slot);
    QVERIFY(analysis.inSector(iron) && analysis.inSector(slot));
    const QList<Subdomain *> &regions = analysis.regions();
    QVERIFY(std::any_of(regions.cbegin(), regions.cend(), [](Subdomain *r) { return r->isOuterContour(); }));
    for (Subdomain *region : regions)
        QCOMPARE(analysis.inSector(region), !region->isOuterContour());
    // The outline lies under the regions it surrounds.
    QVERIFY(!analysis.regionAt(kIron)->isOuterContour());
    QVERIFY(!analysis.regionAt(polar(200, 85)));

    QVERIFY(!analysis.updateRadii());
    QVERIFY(assign(analysis, {kSlot}, WindingMaterial(1)));
    QVERIFY(analysis.updateRadii());
    QCOMPARE(analysis.innerRadius(), 55.0);
    QVERIFY(assign(analysis, {kIron}, IronMaterial()));
    QVERIFY(analysis.updateRadii());
    QCOMPARE(analysis.innerRadius(), 50.0);
    QCOMPARE(analysis.outerRadius(), 90.0);
    QVERIFY(!analysis.materialAtOrigin());
}

void TestDxfDrawingAnalysis::drawingChecks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("tolerance");
    QTest::addColumn<DxfDrawingAnalysis::Problem>("problem");
    QTest::addColumn<QString>("message"); // its start
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("markers"); // distinct points
    QTest::addColumn<double>("markerAngle"); // of every marker

    QTest::newRow("82 to 92 degrees")
        << QStringLiteral("slot_82_92") << 0.0 << DxfDrawingAnalysis::OffSector
        << QStringLiteral("The drawing is incorrect. The stator geometry being imported must include one half of a "
                          "slot pitch")
        << 0 << 4 << 92.0;
    // A manual tolerance between the offsets of the two drawings from the 80
    // degree border: the automatic one would snap both onto it.
    QTest::newRow("18.00002 slots") << QStringLiteral("slot_18_00002") << 3e-5 << DxfDrawingAnalysis::NoProblem
                                    << QString() << 18 << 0 << 0.0;
    QTest::newRow("18.0001 slots")
        << QStringLiteral("slot_18_0001") << 3e-5 << DxfDrawingAnalysis::NoWholeCount
        << QStringLiteral("Incorrect geometry: not possible to determine an integer number 18 of slots") << 0 << 2
        << 90 - 180 / 18.0001;
    QTest::newRow("open contour") << QStringLiteral("slot_open") << 0.0 << DxfDrawingAnalysis::OpenContour
                                  << QStringLiteral("Some lines do not connect properly") << 0 << 0 << 0.0;
}

void TestDxfDrawingAnalysis::drawingChecks()
{
    QFETCH(QString, name);
    QFETCH(double, tolerance);
    QFETCH(DxfDrawingAnalysis::Problem, problem);
    QFETCH(QString, message);
    QFETCH(int, count);
    QFETCH(int, markers);
    QFETCH(double, markerAngle);
    DxfDrawingAnalysis analysis(DxfDrawingAnalysis::StatorSlot);
    QVERIFY(analyse(analysis, name, 1, tolerance));
    QCOMPARE(m_check.problem, problem);
    QVERIFY2(m_check.message.startsWith(message), qPrintable(m_check.message));
    QCOMPARE(m_check.message.isEmpty(), message.isEmpty());
    QCOMPARE(m_check.count, count);
    QCOMPARE(analysis.hasSector(), problem == DxfDrawingAnalysis::NoProblem);
    QList<QPointF> distinct; // an arc's end may repeat a line's, a rounding apart
    for (const QPointF &p : m_check.markers)
        if (std::none_of(distinct.cbegin(), distinct.cend(), [&](const QPointF &q) { return QLineF(p, q).length() < 1e-6; }))
            distinct << p;
    QCOMPARE(distinct.size(), markers);
    for (const QPointF &p : m_check.markers)
        QVERIFY2(std::abs(PolarPoint(p).angle - markerAngle) < 1e-6, qPrintable(QString::number(PolarPoint(p).angle)));
    // The sector rule and the count rule are logged; an open contour is not.
    QCOMPARE(m_check.logged,
             problem == DxfDrawingAnalysis::OffSector || problem == DxfDrawingAnalysis::NoWholeCount);
    if (problem == DxfDrawingAnalysis::OpenContour) {
        // Its two dangling ends are the free nodes.
        const QList<QPointF> &ends = analysis.geometryData().freeNodes;
        QCOMPARE(ends.size(), 2);
        for (const QPointF &end : {polar(50, 80), polar(90, 80)})
            QVERIFY(std::any_of(ends.cbegin(), ends.cend(), [&](const QPointF &p) { return QLineF(p, end).length() < 1e-6; }));
    }
}

void TestDxfDrawingAnalysis::noRegion_data()
{
    QTest::addColumn<JsShapePtrList>("shapes");
    QTest::addColumn<QString>("message");
    QTest::newRow("nothing") << JsShapePtrList() << QStringLiteral("The drawing holds no lines or arcs.");
    QTest::newRow("one line") << JsShapePtrList{JsShapePtr(new JsLine(QPointF(0, 50), QPointF(0, 90)))}
                              << QStringLiteral("Some lines do not connect properly");
}

// Shapes that close no region: nothing to import, and the reason.
void TestDxfDrawingAnalysis::noRegion()
{
    QFETCH(JsShapePtrList, shapes);
    QFETCH(QString, message);
    DxfDrawingAnalysis analysis;
    analysis.setShapes(shapes);
    analysis.build(1, 0);
    const DxfDrawingAnalysis::Check check = analysis.check();
    QCOMPARE(check.problem, DxfDrawingAnalysis::NoRegion);
    QCOMPARE(check.message, message);
    QVERIFY(!analysis.hasSector());
    QVERIFY(analysis.sectorShapes().isEmpty());
}

// A whole stator passes without a sector; a division factor of 36 cuts the
// sector from 80 to 90 degrees out of it, and only its regions can be given
// a material.
void TestDxfDrawingAnalysis::wholeStatorCutBySector()
{
    DxfDrawingAnalysis analysis(DxfDrawingAnalysis::StatorSlot);
    QVERIFY(analyse(analysis, QStringLiteral("stator_full")));
    QVERIFY(analysis.originInMiddle());
    QVERIFY(m_check.passed());
    QVERIFY(m_check.wholeCrossSection);
    QVERIFY(!analysis.hasSector());
    QCOMPARE(analysis.slotCount(), 0);

    analysis.build(36, 0);
    m_check = analysis.check();
    QVERIFY2(m_check.passed(), qPrintable(m_check.message));
    QVERIFY(!m_check.wholeCrossSection);
    QCOMPARE(m_check.count, 18);
    QVERIFY(std::abs(analysis.minAngle() - 80) < 1e-9);
    QVERIFY(std::abs(analysis.maxAngle() - 90) < 1e-9);
    // The dangling ends of the cutting lines are no problem.
    QVERIFY(analysis.geometryData().freeNodes.isEmpty());
    Subdomain *outside = analysis.regionAt(polar(85, 45));
    Subdomain *inside = analysis.regionAt(polar(85, 84));
    QVERIFY(outside && inside);
    QVERIFY(!analysis.inSector(outside));
    QVERIFY(analysis.inSector(inside));
    // A region of the sector lies above the rest.
    const QList<Subdomain *> &regions = analysis.regions();
    QVERIFY(regions.indexOf(inside) > regions.indexOf(outside));
}

void TestDxfDrawingAnalysis::importInMillimetres_data()
{
    QTest::addColumn<bool>("divider");
    QTest::newRow("upper and lower layers") << false;
    QTest::newRow("vertical slot divider") << true;
}

// A drawing in inches with outer radius 2: the import is in millimetres, and
// the slot's line on the y axis goes with the winding only beside a divider.
void TestDxfDrawingAnalysis::importInMillimetres()
{
    QFETCH(bool, divider);
    DxfDrawingAnalysis analysis(DxfDrawingAnalysis::StatorSlot);
    QVERIFY(analyse(analysis, QStringLiteral("slot_inches")));
    QVERIFY2(m_check.passed(), qPrintable(m_check.message));
    const double s = 2 / 90.0;
    QVERIFY(assign(analysis, {kIron * s}, IronMaterial()));
    QVERIFY(assign(analysis, {kSlot * s}, WindingMaterial(1)));
    QVERIFY(analysis.updateRadii());
    const DxfImportGeometry import = analysis.collectImportGeometry(25.4, divider, {});
    QCOMPARE(import.count, 18);
    QVERIFY(qFuzzyCompare(import.outerDiameter, 101.6));
    QVERIFY(qFuzzyCompare(import.innerDiameter, 2 * 50 * s * 25.4));
    QCOMPARE(import.windingLayers, divider ? 2 : 1);
    QCOMPARE(import.layersOrientation,
             divider ? Winding::LayersOrientation::LeftRight : Winding::LayersOrientation::UpperLower);
    const PolarBounds bounds = shapesPolarBounds(import.shapes);
    QVERIFY(std::abs(bounds.max.radius - 50.8) < 1e-9);
    QCOMPARE(import.points.size(), 2);
    for (const MaterialPoint &p : import.points) {
        QVERIFY(p.valid);
        QVERIFY(PolarPoint(p.position).radius > 25.4); // in millimetres, inside the ring
    }
    QVERIFY(dynamic_cast<const IronMaterial *>(import.points.at(0).material.data())
            || dynamic_cast<const IronMaterial *>(import.points.at(1).material.data()));
    // The slot's side on the y axis, from 55 to 75 drawing units.
    const double slotFloor = 55 * s * 25.4;
    const bool onAxis = std::any_of(import.shapes.cbegin(), import.shapes.cend(), [&](const JsShapePtr &shape) {
        return onYAxisAbove(shape, slotFloor) && std::max(shape->p1().y(), shape->p2().y()) < 75 * s * 25.4 + 1e-9;
    });
    QCOMPARE(onAxis, divider);
}

void TestDxfDrawingAnalysis::windingLayers_data()
{
    QTest::addColumn<QList<int>>("layers"); // of the three bands, bottom up
    QTest::addColumn<bool>("inSequence");
    QTest::newRow("1 2 3") << QList<int>{1, 2, 3} << true;
    QTest::newRow("3 1 2") << QList<int>{3, 1, 2} << true;
    QTest::newRow("1 1 2") << QList<int>{1, 1, 2} << false;
    QTest::newRow("2 3 4") << QList<int>{2, 3, 4} << false;
}

// The layer numbers must run 1, 2, ... n; the bands all touch the y axis, so
// no divider is forced.
void TestDxfDrawingAnalysis::windingLayers()
{
    QFETCH(QList<int>, layers);
    QFETCH(bool, inSequence);
    DxfDrawingAnalysis analysis(DxfDrawingAnalysis::StatorSlot);
    QVERIFY(analyse(analysis, QStringLiteral("slot_three_bands")));
    QVERIFY2(m_check.passed(), qPrintable(m_check.message));
    QVERIFY(assign(analysis, {kIron}, IronMaterial()));
    const QList<QPointF> bands{QPointF(2, 58), QPointF(2, 65), QPointF(2, 72)};
    for (int i = 0; i < bands.size(); ++i)
        QVERIFY(assign(analysis, {bands[i]}, WindingMaterial(layers[i])));
    QCOMPARE(analysis.layersInSequence(), inSequence);
    for (const QPointF &band : bands) {
        const SectorBorderSides sides = analysis.sectorBorderSides(analysis.regionAt(band));
        QVERIFY(sides.left);
        QVERIFY(!sides.right);
    }
    QString message;
    bool forced = true;
    QCOMPARE(analysis.windingChecks(&message, &forced), inSequence);
    QVERIFY(!forced);
    QCOMPARE(message, inSequence ? QString() : QStringLiteral("The layer numbers must start with 1 and be in sequence"));
    const DxfImportGeometry import = analysis.collectImportGeometry(1.0, false, {});
    QCOMPARE(import.windingLayers, 3);
    QCOMPARE(import.points.size(), 4);
}

void TestDxfDrawingAnalysis::magnetBorders_data()
{
    QTest::addColumn<Magnet::Direction>("direction");
    QTest::addColumn<bool>("addLeft");
    QTest::addColumn<bool>("exported");
    QTest::newRow("radial from the centre") << Magnet::Direction::From << false << false;
    QTest::newRow("radial from the centre, left border chosen") << Magnet::Direction::From << true << true;
    QTest::newRow("radial counter-clockwise") << Magnet::Direction::CCW << false << true;
}

// A rotor pole in centimetres with a magnet cut by the y axis: the magnet
// has a line on the left border only; that line is imported when its mirror
// image is another magnetisation or the user chose it; the magnet's centre
// is scaled with the drawing.
void TestDxfDrawingAnalysis::magnetBorders()
{
    QFETCH(Magnet::Direction, direction);
    QFETCH(bool, addLeft);
    QFETCH(bool, exported);
    DxfDrawingAnalysis analysis(DxfDrawingAnalysis::RotorPole);
    QVERIFY(analyse(analysis, QStringLiteral("rotor_cm")));
    QVERIFY2(m_check.passed(), qPrintable(m_check.message));
    QCOMPARE(m_check.count, 2);
    QCOMPARE(analysis.polePairs(), 2);
    QVERIFY(assign(analysis, {kRotorCore}, IronMaterial()));
    QVERIFY(assign(analysis, {kRotorAir}, GeneralMaterial()));
    Magnet magnet;
    magnet.direction = direction;
    magnet.center = QPointF(0, 1);
    QVERIFY(assign(analysis, {kMagnet}, MagnetMaterial(magnet)));
    QVERIFY(analysis.updateRadii());
    QCOMPARE(analysis.outerRadius(), 4.5);
    QCOMPARE(analysis.innerRadius(), 1.0);

    Subdomain *magnetRegion = analysis.regionAt(kMagnet);
    const SectorBorderSides sides = analysis.sectorBorderSides(magnetRegion);
    QVERIFY(sides.left);
    QVERIFY(!sides.right);

    QHash<Subdomain *, MagnetBorderChoice> borders;
    borders.insert(magnetRegion, MagnetBorderChoice{addLeft, false});
    const DxfImportGeometry import = analysis.collectImportGeometry(10.0, false, borders);
    QCOMPARE(import.count, 2);
    QVERIFY(qFuzzyCompare(import.outerDiameter, 90.0));
    QVERIFY(qFuzzyCompare(import.innerDiameter, 20.0));
    const bool onAxis = std::any_of(import.shapes.cbegin(), import.shapes.cend(),
                                    [](const JsShapePtr &s) { return onYAxisAbove(s, 40); });
    QCOMPARE(onAxis, exported);
    int magnets = 0;
    for (const MaterialPoint &p : import.points)
        if (const auto *m = dynamic_cast<const MagnetMaterial *>(p.material.data())) {
            QCOMPARE(m->center, QPointF(0, 10));
            ++magnets;
        }
    QCOMPARE(magnets, 1);
    // The region keeps its own material, in drawing units.
    QCOMPARE(static_cast<const MagnetMaterial *>(magnetRegion->material().data())->center, QPointF(0, 1));
}

// An array of circles, each a region: the analysis (the sector's shapes, the
// check, the radii, the import of every region as iron) compares shapes and
// tests regions in proportion to the drawing, not to its square.
void TestDxfDrawingAnalysis::workInProportionToTheDrawing()
{
    auto work = [](int side) -> qint64 {
        DXF_Reader reader;
        if (!reader.readData(DxfStress::entityArray(DxfStress::smallCircle(), side, side), QStringLiteral("circles.dxf")))
            return -1;
        DxfDrawingAnalysis analysis;
        analysis.setShapes(reader.shapes());
        analysis.build(1, 0);
        analysis.check();
        int regions = 0;
        for (Subdomain *region : analysis.regions())
            if (analysis.inSector(region)) {
                region->setMaterial(IronMaterial());
                ++regions;
            }
        if (regions != side * side || !analysis.updateRadii())
            return -1;
        const DxfImportGeometry import = analysis.collectImportGeometry(1.0, false, {});
        if (import.points.size() != regions)
            return -1;
        return analysis.workCount();
    };
    const qint64 small = work(10), large = work(20);
    QVERIFY(small > 0 && large > 0);
    QVERIFY2(large < 5 * small, qPrintable(QStringLiteral("%1 for 100 circles, %2 for 400").arg(small).arg(large)));
}

// An array of circles, iron and winding by turns: every region's material
// point is the first probe point beside its boundary that lies inside it,
// taken along its segments in order, and no circle touches a sector border.
void TestDxfDrawingAnalysis::materialPointsBesideFirstSegment()
{
    DXF_Reader reader;
    QVERIFY(reader.readData(DxfStress::entityArray(DxfStress::smallCircle(), 20, 20), QStringLiteral("circles.dxf")));
    DxfDrawingAnalysis analysis;
    analysis.setShapes(reader.shapes());
    QVERIFY(analysis.build(1, 0));
    analysis.check();
    QList<Subdomain *> regions;
    for (Subdomain *region : analysis.regions())
        if (analysis.inSector(region)) {
            if (regions.size() % 2)
                region->setMaterial(WindingMaterial(regions.size() / 2 + 1));
            else
                region->setMaterial(IronMaterial());
            regions << region;
        }
    QCOMPARE(regions.size(), 400);
    QVERIFY(analysis.updateRadii());
    QString message;
    bool forced = false;
    QVERIFY2(analysis.windingChecks(&message, &forced), qPrintable(message));
    QVERIFY(forced);

    const double f = 10;
    const DxfImportGeometry import = analysis.collectImportGeometry(f, forced, {});
    QCOMPARE(import.points.size(), regions.size());
    QCOMPARE(import.windingLayers, 2 * 200);
    const GeometryData &data = analysis.geometryData();
    for (int i = 0; i < regions.size(); ++i) {
        QPointF expected(qQNaN(), qQNaN());
        for (const QSharedPointer<Segment> &segment : regions[i]->segments()) {
            const QPair<QPointF, QPointF> probes = probePointsBesideSegment(segment, data.nodes, 2 * data.tolerance);
            if (probes.first == probes.second)
                continue;
            if (analysis.regionAt(probes.first) == regions[i]) {
                expected = probes.first;
                break;
            }
            if (analysis.regionAt(probes.second) == regions[i]) {
                expected = probes.second;
                break;
            }
        }
        const MaterialPoint &point = import.points.at(i);
        QVERIFY2(QLineF(point.position, expected * f).length() < 1e-9,
                 qPrintable(QStringLiteral("region %1: (%2, %3)").arg(i).arg(point.position.x()).arg(point.position.y())));
        QCOMPARE(point.material->type(), regions[i]->material()->type());
    }
}

// One line drawn a thousand times, each copy a little further along itself:
// the graph is built looking at a number of nodes and segments in
// proportion to the drawing (times its logarithm), not at every overlapping
// pair, and the lines become one line, bounding nothing.
void TestDxfDrawingAnalysis::lineDrawnAlongItselfGraphWork()
{
    const int count = 1000;
    DXF_Reader reader;
    QVERIFY(reader.readData(DxfStress::shiftedLine(count), QStringLiteral("shifted.dxf")));
    QCOMPARE(reader.shapes().size(), count);
    DxfDrawingAnalysis analysis;
    analysis.setShapes(reader.shapes());
    QVERIFY(analysis.build(1, 0));
    QCOMPARE(analysis.geometryData().segments.size(), 1);
    QVERIFY(analysis.regions().isEmpty());
    const double bound = 16 * count * std::log2(double(count));
    QVERIFY2(analysis.graphWork() > 0 && analysis.graphWork() <= bound,
             qPrintable(QStringLiteral("%1 for %2 lines").arg(analysis.graphWork()).arg(count)));
}

// The cancel check is asked while the regions are searched, not only between
// the steps: once it answers true the search stops and leaves no region.
void TestDxfDrawingAnalysis::cancelStopsTheRegionSearch()
{
    JsShapePtrList grid;
    for (int i = 0; i <= 30; ++i)
        grid << JsShapePtr(new JsLine(QPointF(i, 0), QPointF(i, 30))) << JsShapePtr(new JsLine(QPointF(0, i), QPointF(30, i)));
    const int cancelAt = 5;
    int checks = 0;
    DxfDrawingAnalysis analysis;
    analysis.setShapes(grid);
    analysis.setCancelCheck([&] { return ++checks >= cancelAt; });
    QVERIFY(!analysis.build(1, 0));
    QVERIFY(analysis.regions().isEmpty());
    // Asked once more on the way out, and no more.
    QVERIFY2(checks <= cancelAt + 1, qPrintable(QString::number(checks)));
}

void TestDxfDrawingAnalysis::wholeCountFromTheShapes_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("ringLines");
    QTest::addColumn<bool>("refused");
    const int stator = DxfDrawingAnalysis::StatorSlot;
    const int rotor = DxfDrawingAnalysis::RotorPole;
    QTest::newRow("stator of 18") << stator << 18 << 0 << false;
    QTest::newRow("stator of 249") << stator << 249 << 0 << false;
    QTest::newRow("stator of 250") << stator << 250 << 0 << true;
    QTest::newRow("stator of 720") << stator << 720 << 0 << true;
    QTest::newRow("rotor of 250 poles") << rotor << 250 << 0 << false;
    QTest::newRow("rotor of 252 poles") << rotor << 252 << 0 << true;
    // A ring of a hundred equal lines around the slots does not hide them.
    QTest::newRow("stator of 300 in a ring of lines") << stator << 300 << 100 << true;
}

// A whole machine repeats its shapes around the origin as often as it has
// slots (poles), and one with more than a division factor can cut is told at
// once, from the shapes, without a region built: the analysis's work stays
// nothing.
void TestDxfDrawingAnalysis::wholeCountFromTheShapes()
{
    QFETCH(int, kind);
    QFETCH(int, count);
    QFETCH(int, ringLines);
    QFETCH(bool, refused);
    DXF_Reader reader;
    QVERIFY(reader.readData(DxfStress::wholeStator(count, ringLines), QStringLiteral("whole.dxf")));
    DxfDrawingAnalysis analysis(kind);
    analysis.setShapes(reader.shapes());
    QCOMPARE(analysis.wholeCount(), count);
    if (!refused) {
        QVERIFY(analysis.checkWholeCount().passed());
        return;
    }
    DxfAnalysisJob::Request request;
    request.kind = kind;
    request.shapes = reader.shapes();
    const DxfAnalysisJob::Result result = DxfAnalysisJob::run(request, {}, {});
    QVERIFY(result.analysis);
    QVERIFY(!result.check.passed());
    QVERIFY2(result.check.message.contains(QStringLiteral("whole %1 of %2 %3")
                                               .arg(kind == DxfDrawingAnalysis::RotorPole ? "rotor" : "stator")
                                               .arg(count)
                                               .arg(kind == DxfDrawingAnalysis::RotorPole ? "poles" : "slots")),
             qPrintable(result.check.message));
    QVERIFY(result.analysis->regions().isEmpty());
    QCOMPARE(result.analysis->workCount(), 0);
}

QTEST_MAIN(TestDxfDrawingAnalysis)
#include "tst_dxfdrawinganalysis.moc"
