// The source geometry of one rotor pole and one stator slot: fetched once from
// a script, checked against the half-pitch sector, the rotor pole closed, and
// the material points of a whole pole and slot.
#include "../common/logcapture.h"
#include "../common/motorfixture.h"

#include "core/document.h"
#include "geometry/geometryutils.h"
#include "geometry/sectorshapes.h"
#include "materials/magnetmaterial.h"
#include "materials/windingmaterial.h"
#include "scripting/scriptconsole.h"
#include "scripting/scriptenginemanager.h"
#include "scripting/scriptobject.h"

#include <QScriptEngine>
#include <QSignalSpy>
#include <QtTest>

Q_DECLARE_METATYPE(JsShapePtr)

namespace {
bool hasLineOn(const JsShapePtrList &shapes, double angle)
{
    for (const JsShapePtr &s : shapes) {
        if (s->type() != JsShape::Line)
            continue;
        const PolarPoint a(s->p1()), b(s->p2());
        auto on = [angle](const PolarPoint &p) { return p.isNull() || angleDistance(p.angle, angle) <= 1e-5; };
        if (on(a) && on(b))
            return true;
    }
    return false;
}

void setInnerRotorMachine(Document &document, int slotCount, int polePairs)
{
    document.setStatorOuterDiameter(300);
    document.setStatorInnerDiameter(150);
    document.setRotorOuterDiameter(145);
    document.setRotorInnerDiameter(30);
    document.setStatorNumberSlots(slotCount);
    document.setRotorNumberPolePairs(polePairs);
}

// Replaces the loaded script's material points by one point of the given kind.
void scriptMaterialPoint(Document &document, const char *side, const QPointF &p)
{
    const QString code = QStringLiteral("%1.getMaterials = function () { return [new IronMaterial(%2, %3)]; };")
                             .arg(QLatin1String(side))
                             .arg(p.x(), 0, 'g', 17)
                             .arg(p.y(), 0, 'g', 17);
    document.scriptEngineManager()->engine()->evaluate(code);
}
} // namespace

class TestSourceGeometry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void scriptShapesAreFetchedOnceAndClosed()
    {
        Document document;
        setInnerRotorMachine(document, 36, 3);
        document.setRotorScript(QStringLiteral("surface_magnet.js"));
        QVERIFY(document.isRotorScriptLoaded());
        document.scriptEngineManager()->engine()->evaluate(
            "var calls = 0; var fetch = rotor.getGeometry;"
            "rotor.getGeometry = function () { ++calls; return fetch.call(this); };");
        document.clearRotorScriptGeometry();

        const JsShapePtrList pole = document.rotorPoleGeometry();
        document.rotorPoleGeometry();
        QCOMPARE(document.scriptEngineManager()->engine()->evaluate("calls").toInt32(), 1);
        QVERIFY(document.isRotorPoleGeometryLoaded());
        QVERIFY(document.isRotorGeometryValid());
        QVERIFY(!pole.isEmpty());
        // The closed outline keeps no border line: the parallel magnet at 90
        // degrees is its own mirror image, air and iron need no border.
        QVERIFY(!hasLineOn(pole, 90));
        QVERIFY(!hasLineOn(pole, 60));
        // The material points were fetched and checked on the way.
        QCOMPARE(document.rotorMaterialPoints().size(), 3);
        for (const MaterialPoint &p : document.rotorMaterialPoints())
            QVERIFY(p.valid);
    }

    void equalDiametersLoadNothingUntilChanged()
    {
        Document document;
        setInnerRotorMachine(document, 36, 3);
        document.setRotorScript(QStringLiteral("surface_magnet.js"));
        document.setRotorOuterDiameter(30);
        QVERIFY(document.rotorPoleGeometry().isEmpty());
        QVERIFY(!document.isRotorPoleGeometryLoaded());
        document.setRotorOuterDiameter(145);
        QVERIFY(!document.rotorPoleGeometry().isEmpty());
        QVERIFY(document.isRotorPoleGeometryLoaded());
    }

    void materialPointValidity_data()
    {
        QTest::addColumn<int>("polePairs");
        QTest::addColumn<double>("angle");
        QTest::addColumn<double>("radius");
        QTest::addColumn<bool>("valid");
        QTest::newRow("inside") << 3 << 75.0 << 40.0 << true;
        QTest::newRow("on the pole axis") << 3 << 90.0 << 40.0 << true;
        QTest::newRow("on the pole border") << 3 << 60.0 << 40.0 << false;
        QTest::newRow("beyond the axis") << 3 << 90.001 << 40.0 << false;
        QTest::newRow("on the bore") << 3 << 90.0 << 15.0 << false;
        QTest::newRow("on the rotor surface") << 3 << 90.0 << 72.5 << false;
        QTest::newRow("one pole pair, near 0") << 1 << 0.5 << 40.0 << true;
        QTest::newRow("one pole pair, at 0") << 1 << 0.0 << 40.0 << false;
        QTest::newRow("no pole pair") << 0 << 75.0 << 40.0 << false;
    }
    void materialPointValidity()
    {
        QFETCH(int, polePairs);
        QFETCH(double, angle);
        QFETCH(double, radius);
        QFETCH(bool, valid);
        Document document;
        setInnerRotorMachine(document, 36, qMax(1, polePairs));
        document.setRotorScript(QStringLiteral("surface_magnet.js"));
        document.setRotorNumberPolePairs(polePairs);
        scriptMaterialPoint(document, "rotor", PolarPoint(radius, angle).toPoint());
        document.clearRotorScriptGeometry();
        QSignalSpy console(document.scriptEngineManager()->console(), &ScriptConsole::error);
        LogCapture log;
        const MaterialPointList points = document.rotorMaterialPoints();
        QCOMPARE(points.size(), 1);
        QCOMPARE(points.first().valid, valid);
        // A point outside its pole is reported; a missing pitch speaks for itself.
        const bool reported = !valid && polePairs >= 1;
        QCOMPARE(console.count(), reported ? 1 : 0);
        if (reported) {
            QVERIFY(console.first().first().toString().contains("exceeds rotor half pole pitch region"));
            QVERIFY(log.contains(QtCriticalMsg, "exceeds rotor half pole pitch region"));
        }
    }

    void statorPointOutsideTheHalfSlot()
    {
        Document document;
        setInnerRotorMachine(document, 36, 3);
        document.setStatorScript(QStringLiteral("open_rectangular_slot.js"));
        scriptMaterialPoint(document, "stator", PolarPoint(100, 80).toPoint());
        document.clearStatorScriptGeometry();
        QSignalSpy console(document.scriptEngineManager()->console(), &ScriptConsole::error);
        LogCapture log;
        QVERIFY(!document.statorMaterialPoints().first().valid);
        QCOMPARE(console.count(), 1);
        QVERIFY(console.first().first().toString().contains("exceeds stator half pole pitch region"));
    }

    // A script whose shapes leave the half pitch makes its side invalid and
    // says so on the console, once per fetch.
    void scriptShapesOutsideTheHalfPitchAreReported_data()
    {
        QTest::addColumn<bool>("rotor");
        QTest::newRow("stator") << false;
        QTest::newRow("rotor") << true;
    }
    void scriptShapesOutsideTheHalfPitchAreReported()
    {
        QFETCH(bool, rotor);
        Document document;
        setInnerRotorMachine(document, 36, 3);
        if (rotor)
            document.setRotorScript(QStringLiteral("surface_magnet.js"));
        else
            document.setStatorScript(QStringLiteral("open_rectangular_slot.js"));
        const char *side = rotor ? "rotor" : "stator";
        // A line across the pitch border into the neighbouring slot or pole.
        const QPointF a = PolarPoint(rotor ? 40 : 100, 80).toPoint(), b = PolarPoint(rotor ? 40 : 100, 20).toPoint();
        document.scriptEngineManager()->engine()->evaluate(
            QStringLiteral("%1.getGeometry = function () { return [new Segment(%2, %3, %4, %5)]; };")
                .arg(QLatin1String(side))
                .arg(a.x(), 0, 'g', 17).arg(a.y(), 0, 'g', 17).arg(b.x(), 0, 'g', 17).arg(b.y(), 0, 'g', 17));
        if (rotor)
            document.clearRotorScriptGeometry();
        else
            document.clearStatorScriptGeometry();
        QSignalSpy console(document.scriptEngineManager()->console(), &ScriptConsole::error);
        LogCapture log;
        if (rotor)
            QVERIFY(!document.rotorPoleGeometry().isEmpty());
        else
            QVERIFY(!document.statorSlotGeometry().isEmpty());
        QVERIFY(!(rotor ? document.isRotorGeometryValid() : document.isStatorGeometryValid()));
        document.updateGeometryErrors();
        QVERIFY(document.geometryErrors() & (rotor ? GeometryError::RotorInvalid : GeometryError::StatorInvalid));
        QCOMPARE(console.count(), 1);
        const QString text = console.first().first().toString();
        QVERIFY2(text.startsWith(rotor ? "The rotor pole has 1 shape(s) outside its half pole pitch"
                                       : "The stator slot has 1 shape(s) outside its half slot pitch"),
                 qPrintable(text));
        QVERIFY(log.contains(QtCriticalMsg, text));
    }

    void shapesOutsideTheSector_data()
    {
        QTest::addColumn<JsShapePtr>("shape");
        QTest::addColumn<bool>("outside");
        // Sector [60, 90] between radii 10 and 50.
        QTest::newRow("line inside") << fixtureLine(polarPoint(20, 70), polarPoint(40, 80)) << false;
        QTest::newRow("line end past the axis") << fixtureLine(polarPoint(20, 70), polarPoint(40, 91)) << true;
        QTest::newRow("line end on the axis within 1e-5 degrees")
            << fixtureLine(polarPoint(20, 70), polarPoint(40, 90 + 0.9e-5)) << false;
        QTest::newRow("line end beyond the outer radius") << fixtureLine(polarPoint(20, 70), polarPoint(51, 80)) << true;
        QTest::newRow("origin arc inside") << fixtureArc(60, 90, 30) << false;
        QTest::newRow("origin arc the long way round") << JsShapePtr(new JsArc(90, 60, 30, QPointF(), true)) << true;
        // Ends inside, its middle across the axis at x = -2.
        QTest::newRow("arc bulging over the axis") << fixtureArc(135, 225, 10, QPointF(8, 35)) << true;
        QTest::newRow("arc bulging beyond the outer radius")
            << JsShapePtr(new JsArc(polarPoint(50, 65), polarPoint(52, 75), polarPoint(50, 85))) << true;
        QTest::newRow("arc bulging inside the inner radius")
            << JsShapePtr(new JsArc(polarPoint(10, 62), polarPoint(8, 75), polarPoint(10, 88))) << true;
        QTest::newRow("arc inside off the origin")
            << JsShapePtr(new JsArc(polarPoint(20, 70), polarPoint(25, 75), polarPoint(20, 80))) << false;
    }
    void shapesOutsideTheSector()
    {
        QFETCH(JsShapePtr, shape);
        QFETCH(bool, outside);
        const JsShapePtrList result = shapesOutsideSector({shape, shape}, 60, 90, 10, 50);
        QCOMPARE(result.size(), outside ? 1 : 0);
        // A line from the origin has no direction there: only its radius counts.
        const JsShapePtr fromOrigin = fixtureLine(QPointF(0, 0), polarPoint(40, 80));
        QVERIFY(shapesOutsideSector({fromOrigin}, 60, 90, 0, 50).isEmpty());
        QCOMPARE(shapesOutsideSector({fromOrigin}, 60, 90, 10, 50).size(), 1);
    }

    void importIsCheckedAgainWhenTheDiametersChange()
    {
        Document document;
        HalfSlot slot;
        HalfPole pole;
        pole.magnet = parallelMagnet(90);
        importMachine(document, slot, pole);
        QVERIFY(document.isRotorGeometryValid());
        QVERIFY(document.rotorPoleOutsideShapes().isEmpty());
        // A smaller rotor leaves the magnet arc outside its band.
        document.setRotorOuterDiameter(80);
        QVERIFY(!document.isRotorGeometryValid());
        QVERIFY(!document.rotorPoleOutsideShapes().isEmpty());
        QVERIFY(document.geometryErrors() & GeometryError::RotorInvalid);
        document.setRotorOuterDiameter(2 * pole.outer);
        QVERIFY(document.isRotorGeometryValid());
        document.updateGeometryErrors();
        QVERIFY(!(document.geometryErrors() & GeometryError::RotorInvalid));
        // The slot count is part of the sector too.
        document.setStatorNumberSlots(4);
        QVERIFY(document.isStatorGeometryValid());
        document.setStatorNumberSlots(200);
        QVERIFY(!document.isStatorGeometryValid());
    }

    void closedPoleKeepsTheBordersAMagnetNeeds_data()
    {
        QTest::addColumn<Magnet>("magnet");
        QTest::addColumn<bool>("axisLine");
        QTest::addColumn<bool>("borderLine");
        QTest::newRow("parallel along the axis") << parallelMagnet(90) << false << true;
        QTest::newRow("parallel at 30 degrees") << parallelMagnet(30) << true << false;
        QTest::newRow("parallel at 0 degrees") << parallelMagnet(0) << true << false;
        QTest::newRow("radial from the origin") << radialMagnet(QPointF()) << false << true;
        QTest::newRow("radial off the axis") << radialMagnet(QPointF(3, 20)) << true << false;
        QTest::newRow("radial clockwise") << radialMagnet(QPointF(), Magnet::Direction::CW) << true << false;
    }
    void closedPoleKeepsTheBordersAMagnetNeeds()
    {
        QFETCH(Magnet, magnet);
        QFETCH(bool, axisLine);
        QFETCH(bool, borderLine);
        // A magnet across the whole half pole touches both borders; the core
        // under it ends on both borders too.
        HalfPole pole;
        pole.arc = 1.0;
        pole.magnet = magnet;
        JsShapePtrList shapes{fixtureArc(45, 90, pole.shaft), fixtureArc(45, 90, pole.core),
                              fixtureArc(45, 90, pole.outer), fixtureLine(QPointF(0, pole.shaft), QPointF(0, pole.outer)),
                              fixtureLine(polarPoint(pole.shaft, 45), polarPoint(pole.outer, 45))};
        MaterialPointList points{pole.points().at(0), pole.points().at(1)};
        Document document;
        const JsShapePtrList closed = document.closeRotorPoleGeometry(pole.outer, pole.shaft, shapes, points);
        // The core's border lines always go; the magnet's stay where it needs them.
        auto lineBetween = [&closed](const QPointF &a, const QPointF &b) {
            for (const JsShapePtr &s : closed)
                if (s->type() == JsShape::Line
                    && ((QLineF(s->p1(), a).length() < 1e-6 && QLineF(s->p2(), b).length() < 1e-6)
                        || (QLineF(s->p1(), b).length() < 1e-6 && QLineF(s->p2(), a).length() < 1e-6)))
                    return true;
            return false;
        };
        QCOMPARE(lineBetween(QPointF(0, pole.core), QPointF(0, pole.outer)), axisLine);
        QCOMPARE(lineBetween(polarPoint(pole.core, 45), polarPoint(pole.outer, 45)), borderLine);
        QVERIFY(!lineBetween(QPointF(0, pole.shaft), QPointF(0, pole.core)));
        QVERIFY(!lineBetween(polarPoint(pole.shaft, 45), polarPoint(pole.core, 45)));
        // Every arc of a region with a material is there, counter-clockwise.
        int arcs = 0;
        for (const JsShapePtr &s : closed)
            if (s->type() == JsShape::Arc) {
                ++arcs;
                QVERIFY(static_cast<const JsArc &>(*s).ccw());
            }
        QVERIFY(arcs >= 3);
    }

    void closingReportsPointsOutsideEveryRegion()
    {
        HalfPole pole;
        pole.magnet = parallelMagnet(90);
        MaterialPointList points = pole.points();
        points << MaterialPoint{true, QPointF(500, 500), points.first().material};
        Document document;
        LogCapture log;
        const JsShapePtrList closed = document.closeRotorPoleGeometry(pole.outer, pole.shaft, pole.shapes(), points);
        QVERIFY(log.contains(QtCriticalMsg, "not found item"));
        QVERIFY(!closed.isEmpty());
        // Without points no region has a material, and nothing is left.
        QVERIFY(document.closeRotorPoleGeometry(pole.outer, pole.shaft, pole.shapes(), {}).isEmpty());
        QVERIFY(document.closeRotorPoleGeometry(pole.outer, pole.shaft, {}, points).isEmpty());
    }

    void mirroredPolePoints_data()
    {
        QTest::addColumn<Magnet>("magnet");
        QTest::addColumn<QPointF>("position");
        QTest::addColumn<Magnet>("mirrored");
        QTest::newRow("parallel 30 from") << parallelMagnet(30) << QPointF(5, 30)
                                          << parallelMagnet(330, Magnet::Direction::Toward);
        QTest::newRow("parallel 0 from") << parallelMagnet(0) << QPointF(5, 30)
                                         << parallelMagnet(0, Magnet::Direction::Toward);
        QTest::newRow("parallel along the axis") << parallelMagnet(90) << QPointF(5, 30) << parallelMagnet(90);
        QTest::newRow("radial from the origin") << radialMagnet(QPointF()) << QPointF(5, 30) << radialMagnet(QPointF());
        QTest::newRow("radial from a centre off the axis")
            << radialMagnet(QPointF(4, 20)) << QPointF(5, 30) << radialMagnet(QPointF(-4, 20));
        QTest::newRow("radial clockwise") << radialMagnet(QPointF(), Magnet::Direction::CW) << QPointF(5, 30)
                                          << radialMagnet(QPointF(), Magnet::Direction::CCW);
        QTest::newRow("on the axis") << parallelMagnet(30) << QPointF(0, 30) << Magnet();
    }
    void mirroredPolePoints()
    {
        QFETCH(Magnet, magnet);
        QFETCH(QPointF, position);
        QFETCH(Magnet, mirrored);
        Document document;
        document.setRotorScript(QStringLiteral("#dxf"));
        document.setRotorMaterialPoints({MaterialPoint{false, position, QSharedPointer<AbstractMaterial>(new MagnetMaterial(magnet))}});
        const MaterialPointList points = document.rotorPoleMaterialPoints();
        const bool onAxis = position.x() == 0;
        QCOMPARE(points.size(), onAxis ? 1 : 2);
        // The source point keeps its own flag and an equal copy of its material.
        QVERIFY(!points.at(0).valid);
        QCOMPARE(points.at(0).position, position);
        QCOMPARE(dynamic_cast<const MagnetMaterial &>(*points.at(0).material).magnet(), magnet);
        QVERIFY(points.at(0).material != document.rotorMaterialPoints().first().material);
        if (onAxis)
            return;
        QVERIFY(points.at(1).valid);
        QCOMPARE(points.at(1).position, QPointF(-position.x(), position.y()));
        const Magnet m = dynamic_cast<const MagnetMaterial &>(*points.at(1).material).magnet();
        QCOMPARE(m, mirrored);
        // A parallel magnetisation is reflected in the y axis.
        if (magnet.magnetization == Magnet::Magnetization::Parallel) {
            const double a = qDegreesToRadians(magnet.effectiveAngle());
            const double b = qDegreesToRadians(m.effectiveAngle());
            QVERIFY(std::abs(std::cos(b) + std::cos(a)) < 1e-9 && std::abs(std::sin(b) - std::sin(a)) < 1e-9);
        }
    }

    void mirroredSlotPoints_data()
    {
        QTest::addColumn<int>("layers");
        QTest::addColumn<bool>("leftRight");
        QTest::addColumn<QList<int>>("windingLayers");
        QTest::newRow("single layer") << 1 << false << QList<int>{1, 2};
        QTest::newRow("two layers upper and lower") << 2 << false << QList<int>{1, 1, 2, 2};
        QTest::newRow("two points left and right") << 2 << true << QList<int>{1, 3, 2, 4};
    }
    void mirroredSlotPoints()
    {
        QFETCH(int, layers);
        QFETCH(bool, leftRight);
        QFETCH(QList<int>, windingLayers);
        Document document;
        document.winding()->setNumberLayers(layers);
        document.winding()->setLayersOrientation(leftRight ? Winding::LayersOrientation::LeftRight
                                                           : Winding::LayersOrientation::UpperLower);
        document.setStatorScript(QStringLiteral("#dxf"));
        QSharedPointer<AbstractMaterial> air(new GeneralMaterial);
        document.setStatorMaterialPoints({MaterialPoint{true, QPointF(1, 51), air},
                                          MaterialPoint{true, QPointF(2, 55), QSharedPointer<AbstractMaterial>(new WindingMaterial(1))},
                                          MaterialPoint{true, QPointF(2, 60), QSharedPointer<AbstractMaterial>(new WindingMaterial(2))}});
        const MaterialPointList points = document.statorSlotMaterialPoints();
        QList<int> found;
        for (const MaterialPoint &p : points)
            if (const auto *w = dynamic_cast<const WindingMaterial *>(p.material.data()))
                found << w->layer;
        QCOMPARE(found, (layers == 1 ? QList<int>{1, 2} : windingLayers));
        // The air point is mirrored with the very same material.
        QCOMPARE(points.at(1).position, QPointF(-1, 51));
        QVERIFY(points.at(1).material == air);
    }

    void sectorOutlines()
    {
        Document document;
        setInnerRotorMachine(document, 36, 3); // air gap 2.5 mm, margin 0.25 mm
        const QPainterPath rotor = document.rotorPoleRegionPath();
        const double expected = 30.0 / 360.0 * M_PI * (std::pow(72.5 + 0.25, 2) - 15 * 15);
        QVERIFY(std::abs(pathArea(rotor) - expected) < 1e-3 * expected);
        QVERIFY(rotor.contains(polarPoint(72.6, 75)));
        QVERIFY(!rotor.contains(polarPoint(40, 55)));
        const QPainterPath stator = document.statorSlotRegionPath();
        QVERIFY(stator.contains(polarPoint(74.9, 87)));
        QVERIFY(!stator.contains(polarPoint(74.7, 87)));
        document.setRotorNumberPolePairs(0);
        QVERIFY(document.rotorPoleRegionPath().isEmpty());
    }

    void scriptParameterChangeRefetchesTheShapes()
    {
        Document document;
        setInnerRotorMachine(document, 36, 3);
        document.setRotorScript(QStringLiteral("surface_magnet.js"));
        QVERIFY(!document.rotorPoleGeometry().isEmpty());
        document.setModified(false);
        auto hasArc = [&document](double radius) {
            for (const JsShapePtr &s : document.rotorPoleGeometry())
                if (s->type() == JsShape::Arc && std::abs(static_cast<const JsArc &>(*s).radius() - radius) < 1e-9)
                    return true;
            return false;
        };
        QVERIFY(!hasArc(69.5));
        QSignalSpy changed(&document, &Document::rotorPropertyChanged);
        LogCapture log;
        document.rotorScriptObject()->setProperty("Hm", 3.0);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().at(0).toString(), QStringLiteral("Hm"));
        QVERIFY(log.contains(QtInfoMsg, "rotor.Hm: 3 change from c++"));
        QVERIFY(document.isGeometryModified());
        QVERIFY(document.isModified());
        // The magnets now sit on a core of radius 72.5 - 3.
        QVERIFY(hasArc(69.5));
    }

    void windingLayersRefetchTheSlot()
    {
        Document document;
        setInnerRotorMachine(document, 36, 3);
        document.setStatorScript(QStringLiteral("open_rectangular_slot.js"));
        const int shapes = document.statorSlotGeometry().size();
        document.setModified(false);
        document.winding()->setNumberLayers(2);
        QVERIFY(document.isGeometryModified());
        QVERIFY(document.isModified());
        // The script draws two winding bands now.
        QCOMPARE(document.statorSlotGeometry().size(), shapes + 1);
        int windings = 0;
        for (const MaterialPoint &p : document.statorMaterialPoints())
            windings += p.material->type() == AbstractMaterial::WindingType;
        QCOMPARE(windings, 2);
    }
};

QTEST_MAIN(TestSourceGeometry)
#include "tst_sourcegeometry.moc"
