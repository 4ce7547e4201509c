#include "core/document.h"
#include "geometry/geometrygenerator.h"
#include "geometry/geometryutils.h"
#include "geometry/polarpoint.h"
#include "geometry/shapelistoperations.h"
#include "geometry/subdomain.h"
#include "materials/windingmaterial.h"
#include "scripting/geometryscriptlist.h"
#include "scripting/scriptconsole.h"
#include "scripting/scriptenginemanager.h"

#include <QSignalSpy>
#include <QtTest>

// Every bundled geometry script, with its default parameters, on a table of
// machines: the shapes stay in the half-pitch sector, the regions close, and
// every material point lies in exactly one region, every region holding one.
class TestBundledGeometry : public QObject
{
    Q_OBJECT

private:
    struct Machine
    {
        Document::MachineType type;
        int count; // slots or pole pairs
        int layers;
        Winding::LayersOrientation orientation;
    };

    static void setMachine(Document &document, const Machine &m)
    {
        document.setMachineType(m.type);
        if (m.type == Document::MachineType::InnerRotor) {
            document.setStatorOuterDiameter(300);
            document.setStatorInnerDiameter(150);
            document.setRotorOuterDiameter(145);
            document.setRotorInnerDiameter(30);
        } else {
            document.setRotorOuterDiameter(190);
            document.setRotorInnerDiameter(152);
            document.setStatorOuterDiameter(150);
            document.setStatorInnerDiameter(60);
        }
        document.setStatorNumberSlots(m.count);
        document.setRotorNumberPolePairs(m.count);
        document.setStatorNumberSlotLayers(m.layers);
        document.setStatorSlotLayersOrientation(m.orientation);
    }

    static void addCases(bool rotor)
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("layers");
        QTest::addColumn<int>("orientation");
        const GeometryScriptList &list = rotor ? rotorScripts() : statorScripts();
        const int ul = int(Winding::LayersOrientation::UpperLower), lr = int(Winding::LayersOrientation::LeftRight);
        for (const GeometryScriptInfo &entry : list) {
            if (isSeparatorName(entry))
                continue;
            for (auto type : {Document::MachineType::InnerRotor, Document::MachineType::OuterRotor}) {
                if (!entry.isApplicable(type))
                    continue;
                const bool inner = type == Document::MachineType::InnerRotor;
                const QList<int> counts = rotor ? (inner ? QList<int>{1, 2, 3, 6, 12} : QList<int>{2, 4, 8})
                                                : (inner ? QList<int>{12, 18, 36, 48} : QList<int>{12, 24, 36});
                const QList<QPair<int, int>> windings = rotor ? QList<QPair<int, int>>{{1, ul}}
                                                              : QList<QPair<int, int>>{{1, ul}, {2, ul}, {2, lr}, {4, lr}, {8, ul}};
                for (int count : counts)
                    for (const auto &w : windings)
                        QTest::addRow("%s %s %d L%d%s", qPrintable(entry.script), inner ? "inner" : "outer", count,
                                      w.first, w.second == lr ? "lr" : "")
                            << entry.script << int(type) << count << w.first << w.second;
            }
        }
    }

    // Regions of a closed drawing, without the outer contour of the drawing.
    static SubdomainList regionsOf(const JsShapePtrList &shapes)
    {
        GeometryGenerator generator;
        const GeometryData data = generator.generate(shapes, 0, true, false);
        SubdomainList regions;
        for (const QSharedPointer<Subdomain> &region : data.subdomains)
            if (!region->isOuterContour())
                regions << region;
        return regions;
    }

    // Each point in exactly one region; each region with at least one point.
    static void checkPoints(const SubdomainList &regions, const QList<QPointF> &points, const QString &what)
    {
        QVector<int> hits(regions.size(), 0);
        for (const QPointF &p : points) {
            int inside = 0;
            for (int i = 0; i < regions.size(); ++i)
                if (regions.at(i)->path().contains(p)) {
                    ++inside;
                    ++hits[i];
                }
            QVERIFY2(inside == 1, qPrintable(QStringLiteral("%1: point %2 lies in %3 regions")
                                                 .arg(what, pointToString(p)).arg(inside)));
        }
        for (int i = 0; i < regions.size(); ++i)
            QVERIFY2(hits.at(i) > 0, qPrintable(QStringLiteral("%1: region of area %2 at %3 has no material point")
                                                    .arg(what)
                                                    .arg(regions.at(i)->area())
                                                    .arg(pointToString(regions.at(i)->path().boundingRect().center()))));
    }

    static void checkSector(const JsShapePtrList &shapes, double a0, double r0, double r1)
    {
        for (const JsShapePtr &shape : shapes)
            for (const QPointF &p : {shape->p1(), shape->p2()}) {
                const PolarPoint q(p);
                const bool onAxisOrigin = q.isNull();
                QVERIFY2(onAxisOrigin || (q.angle >= a0 - 1e-5 && q.angle <= 90 + 1e-5),
                         qPrintable(shape->toString()));
                QVERIFY2(q.radius >= r0 - 1e-5 && q.radius <= r1 + 1e-5, qPrintable(shape->toString()));
            }
    }

private Q_SLOTS:
    void stator_data() { addCases(false); }
    void stator()
    {
        QFETCH(QString, script);
        QFETCH(int, type);
        QFETCH(int, count);
        QFETCH(int, layers);
        QFETCH(int, orientation);
        Document document;
        QSignalSpy errors(document.scriptEngineManager()->console(), &ScriptConsole::error);
        setMachine(document, {Document::MachineType(type), count, layers, Winding::LayersOrientation(orientation)});
        document.setStatorScript(script);
        QVERIFY(document.isStatorScriptLoaded());
        const JsShapePtrList half = document.statorScriptGeometry();
        const MaterialPointList points = document.getMaterials(QStringLiteral("stator"));
        QVERIFY2(errors.isEmpty(), qPrintable(errors.isEmpty() ? QString() : errors.first().first().toString()));
        QVERIFY(!half.isEmpty());
        const double alpha = 180.0 / count;
        const double r0 = document.statorInnerRadius(), r1 = document.statorOuterRadius();
        checkSector(half, 90 - alpha, r0, r1);

        // The whole slot between the borders of its pitch, mirrored as the
        // document mirrors it.
        JsShapePtrList slot = half;
        appendUniqueShapes(slot, mirrorShapes(half));
        for (double a : {90 - alpha, 90 + alpha})
            appendUniqueNewShape(slot, new JsLine(PolarPoint(r0, a).toPoint(), PolarPoint(r1, a).toPoint()));
        QList<QPointF> all;
        int windingHalf = 0;
        for (const MaterialPoint &p : points)
            if (p.material->type() == AbstractMaterial::WindingType)
                ++windingHalf;
        QCOMPARE(windingHalf, orientation == int(Winding::LayersOrientation::LeftRight) ? layers / 2 : layers);
        for (const MaterialPoint &p : points) {
            all << p.position;
            const bool winding = p.material->type() == AbstractMaterial::WindingType;
            if (!winding || layers >= 2)
                all << QPointF(-p.position.x(), p.position.y());
        }
        const SubdomainList regions = regionsOf(slot);
        checkPoints(regions, all, script);

        // The winding regions of the slot share its area equally.
        QList<double> areas;
        for (const QSharedPointer<Subdomain> &region : regions)
            for (const MaterialPoint &p : points)
                if (p.material->type() == AbstractMaterial::WindingType && region->path().contains(p.position))
                    areas << region->area();
        QCOMPARE(areas.size(), windingHalf);
        for (double a : areas)
            QVERIFY2(std::abs(a - areas.first()) <= 0.01 * areas.first(), qPrintable(QString::number(a)));
    }

    void rotor_data() { addCases(true); }
    void rotor()
    {
        QFETCH(QString, script);
        QFETCH(int, type);
        QFETCH(int, count);
        Document document;
        QSignalSpy errors(document.scriptEngineManager()->console(), &ScriptConsole::error);
        setMachine(document, {Document::MachineType(type), count, 1, Winding::LayersOrientation::UpperLower});
        document.setRotorScript(script);
        QVERIFY(document.isRotorScriptLoaded());
        const JsShapePtrList half = document.rotorScriptGeometry();
        const MaterialPointList points = document.getMaterials(QStringLiteral("rotor"));
        QVERIFY2(errors.isEmpty(), qPrintable(errors.isEmpty() ? QString() : errors.first().first().toString()));
        const double beta = 90.0 / count;
        const double r0 = document.rotorInnerRadius(), r1 = document.rotorOuterRadius();
        checkSector(half, 90 - beta, r0, r1);

        // The half pole closed by the rotor diameters, as the document closes it.
        JsShapePtrList pole = half;
        appendUniqueNewShape(pole, new JsArc(90 - beta, 90, r0, QPointF(), true));
        appendUniqueNewShape(pole, new JsArc(90 - beta, 90, r1, QPointF(), true));
        QList<QPointF> all;
        bool magnet = false;
        for (const MaterialPoint &p : points) {
            all << p.position;
            magnet = magnet || p.material->type() == AbstractMaterial::MagnetType;
        }
        QVERIFY(magnet);
        checkPoints(regionsOf(pole), all, script);
    }
};

QTEST_MAIN(TestBundledGeometry)
#include "tst_bundledgeometry.moc"
