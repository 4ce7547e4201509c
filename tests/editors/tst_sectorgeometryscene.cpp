// The rotor and stator scenes: when they generate, what a generation shows,
// the overlays and their rules, and the material assignment of a clicked point.
#include "../common/logcapture.h"
#include "../common/motorfixture.h"
#include "../common/trybounds.h"

#include "core/document.h"
#include "core/undostack.h"
#include "editors/rotorgeometryscene.h"
#include "editors/statorgeometryscene.h"
#include "geometry/polarpoint.h"
#include "geometry/subdomain.h"
#include "materials/emptymaterial.h"
#include "materials/generalmaterial.h"
#include "materials/ironmaterial.h"
#include "views/ruler.h"

#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

namespace {
int shownRegions(SectorGeometryScene &scene)
{
    return scene.subdomains().size();
}

double angleOf(const QPointF &p)
{
    return PolarPoint(p).angle;
}

// The scene as a y-up picture under build/tests/pictures.
void savePicture(QGraphicsScene &scene, const QString &name)
{
    QImage image(600, 600, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF rect = scene.sceneRect();
    painter.translate(0, image.height());
    painter.scale(1, -1);
    scene.render(&painter, QRectF(0, 0, image.width(), image.height()), rect);
    painter.end();
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/pictures");
    QDir().mkpath(dir);
    QVERIFY(image.save(dir + QLatin1Char('/') + name));
}
} // namespace

class TestSectorGeometryScene : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("HalvernTech"));
        QCoreApplication::setApplicationName(QStringLiteral("Kestrix Design Studio test"));
    }

    // Five diameter changes within the interval make one generation, and only
    // while the rotor page is shown.
    void burstGeneratesOnce()
    {
        Document document;
        document.setRotorScript(QStringLiteral("surface_magnet.js"));
        RotorGeometryScene scene(&document);
        QSignalSpy finished(&scene, &RotorGeometryScene::generateRotorGeometryFinished);
        document.setRotorInnerDiameter(40);
        QVERIFY(scene.isGeometryInvalid());
        QVERIFY(!scene.isRegenerationPending());
        QCOMPARE(finished.count(), 0);

        document.setMode(Document::Mode::GeometryRotor);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 30000);
        QVERIFY(!scene.isRegenerationPending());
        for (int i = 1; i <= 5; ++i) {
            document.setRotorInnerDiameter(40 + i);
            QVERIFY(scene.isRegenerationPending());
            QVERIFY(scene.isGeometryInvalid());
        }
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, 30000);
        // Nothing more is due.
        QVERIFY(!scene.isRegenerationPending());
        QVERIFY(!scene.isGeometryInvalid());

        // Nothing changed: a second request does nothing and says nothing.
        QSignalSpy started(&scene, &RotorGeometryScene::generateRotorGeometryStarted);
        scene.regenerateIfCurrent();
        QVERIFY(scene.isRegenerationPending());
        QTRY_VERIFY(!scene.isRegenerationPending());
        QCOMPARE(started.count(), 0);
        QCOMPARE(finished.count(), 2);
    }

    // The stator's progress signals come in pairs: a started signal only when
    // a generation really begins.
    void statorSignalsPair()
    {
        Document document;
        document.setStatorScript(QStringLiteral("parallel_slot.js"));
        StatorGeometryScene scene(&document);
        QSignalSpy started(&scene, &StatorGeometryScene::generateStatorGeometryStarted);
        QSignalSpy finished(&scene, &StatorGeometryScene::generateStatorGeometryFinished);
        document.setStatorNumberSlots(24);
        document.setMode(Document::Mode::GeometryStator);
        QTRY_COMPARE(finished.count(), 1);
        // Up to date: a mode change starts the timer, and no generation follows.
        document.setMode(Document::Mode::GeometryMotor);
        document.setMode(Document::Mode::GeometryStator);
        QVERIFY(scene.isRegenerationPending());
        QTRY_VERIFY(!scene.isRegenerationPending());
        QCOMPARE(started.count(), 1);
        QCOMPARE(finished.count(), 1);
        document.setStatorInnerDiameter(148);
        QTRY_COMPARE(finished.count(), 2);
        QCOMPARE(started.count(), 2);
    }

    void pitchShown_data()
    {
        QTest::addColumn<int>("polePairs");
        QTest::newRow("one pole pair") << 1;
        QTest::newRow("three pole pairs") << 3;
    }

    // Two poles of the script with their materials inside the outline of the
    // two-pole sector; a single pole pair shows the whole circle.
    void pitchShown()
    {
        QFETCH(int, polePairs);
        Document document;
        document.setRotorNumberPolePairs(polePairs);
        document.setRotorScript(QStringLiteral("surface_magnet.js"));
        RotorGeometryScene scene(&document);
        document.setMode(Document::Mode::GeometryRotor);
        QTRY_VERIFY(!scene.isGeometryInvalid());
        savePicture(scene, QStringLiteral("rotorscene_pole_pairs_%1.png").arg(polePairs));

        const double ro = document.rotorOuterRadius();
        const QRectF outline = scene.sectorOutlineItem()->path().boundingRect();
        if (polePairs == 1) {
            QVERIFY(qAbs(outline.width() - 2 * ro) < 0.01 && qAbs(outline.height() - 2 * ro) < 0.01);
        } else {
            // From 90 - 3e = 0 to 90 + e = 120 degrees.
            QVERIFY(qAbs(outline.right() - ro) < 0.01);
            QVERIFY(qAbs(outline.top()) < 0.01);
            QVERIFY(qAbs(outline.left() - ro * std::cos(M_PI * 2 / 3)) < 0.01);
        }
        int magnets = 0;
        for (Subdomain *region : scene.subdomains()) {
            QVERIFY(region->material());
            // With one pole pair the bore closes into a region of its own.
            const bool bore = polePairs == 1 && region->contains(QPointF(0, 0));
            QVERIFY2((region->material()->type() != AbstractMaterial::EmptyType) != bore, qPrintable(region->toolTip()));
            magnets += region->material()->type() == AbstractMaterial::MagnetType;
        }
        QCOMPARE(magnets, 2);
        // The magnet of the pole on +y and of its clockwise neighbour.
        QVERIFY(scene.regionAt(PolarPoint(ro - 1, 90).toPoint())->material()->type() == AbstractMaterial::MagnetType);
        QVERIFY(scene.regionAt(PolarPoint(ro - 1, 90 - 180.0 / polePairs).toPoint())->material()->type()
                == AbstractMaterial::MagnetType);
    }

    // Without a rotor (no script, or the diameters the wrong way round) the
    // sector's arcs still show, and nothing else.
    void emptyRotor()
    {
        Document document;
        RotorGeometryScene scene(&document);
        document.setMode(Document::Mode::GeometryRotor);
        QTRY_VERIFY(!scene.isGeometryInvalid());
        QCOMPARE(shownRegions(scene), 0);
        QVERIFY(!scene.sectorOutlineItem()->path().isEmpty());
        QVERIFY(scene.sourceGeometry().isEmpty());
        scene.applyMaterialPoints();
        QCOMPARE(shownRegions(scene), 0);
    }

    // A count of zero has no pitch: nothing is drawn, nothing divides by it.
    void zeroCount()
    {
        Document document;
        document.setStatorScript(QStringLiteral("parallel_slot.js"));
        StatorGeometryScene scene(&document);
        document.setStatorNumberSlots(0);
        document.setMode(Document::Mode::GeometryStator);
        QTRY_VERIFY(!scene.isGeometryInvalid());
        QCOMPARE(shownRegions(scene), 0);
        QVERIFY(scene.sectorOutlineItem()->path().isEmpty());
        QVERIFY(document.geometryErrors() & GeometryError::StatorSlotCount);
        scene.assignMaterialAt(QPointF(0, 60), IronMaterial());
        QVERIFY(!scene.sceneRect().isEmpty());
        QImage image(200, 200, QImage::Format_ARGB32);
        QPainter painter(&image);
        scene.render(&painter);
    }

    // With base points the regions fade and the allowed region shows; the
    // material region shows only with material points and a point problem.
    void overlays()
    {
        Document document;
        HalfPole pole;
        importMachine(document, HalfSlot(), pole);
        RotorGeometryScene scene(&document);
        document.setMode(Document::Mode::GeometryRotor);
        QTRY_VERIFY(!scene.isGeometryInvalid());
        QVERIFY(shownRegions(scene) > 0);
        QVERIFY(!scene.sourceRegionItem()->isVisible());
        QVERIFY(!scene.materialRegionItem()->isVisible());

        scene.setVisibleBasePoints(true);
        QVERIFY(scene.sourceRegionItem()->isVisible());
        for (Subdomain *region : scene.subdomains())
            QCOMPARE(region->opacity(), 0.3);
        QCOMPARE(scene.sectorOutlineItem()->opacity(), 0.3);
        scene.setVisibleBasePoints(false);
        for (Subdomain *region : scene.subdomains())
            QCOMPARE(region->opacity(), 1.0);

        // A point in no region.
        MaterialPointList points = document.rotorMaterialPoints();
        points << MaterialPoint{true, PolarPoint(pole.shaft / 2, 80).toPoint(), QSharedPointer<AbstractMaterial>(new IronMaterial)};
        document.setRotorMaterialPoints(points);
        QVERIFY(document.rotorMaterialErrors() & MaterialError::NoSubdomain);
        QVERIFY(!scene.materialRegionItem()->isVisible());
        scene.setVisibleMaterialAssignedPoints(true);
        QVERIFY(scene.materialRegionItem()->isVisible());

        // Applying the points leaves every overlay as it was.
        scene.ruler()->setVisible(true);
        scene.setVisibleBasePoints(true);
        scene.applyMaterialPoints();
        QVERIFY(scene.materialRegionItem()->isVisible());
        QVERIFY(scene.sourceRegionItem()->isVisible());
        QVERIFY(scene.sectorOutlineItem()->isVisible());
        QVERIFY(scene.ruler()->isVisible());
        // The overlays never hide a region from a click.
        QVERIFY(scene.regionAt(pole.magnetPoint()));
    }

    void foldedClicks_data()
    {
        QTest::addColumn<double>("clickAngle");
        QTest::addColumn<double>("storedAngle");
        // Two pole pairs: e = 45; the magnet spans 90 - 27 .. 90 on the right.
        QTest::newRow("right half") << 80.0 << 80.0;
        QTest::newRow("mirrored half") << 100.0 << 80.0;
        QTest::newRow("neighbouring pole") << 80.0 - 90.0 << 80.0;
        QTest::newRow("neighbour's mirrored half") << 100.0 - 90.0 << 80.0;
    }

    // A click anywhere in the two poles stores its point in the right half of
    // the pole on +y, in place of the point of that region, without an undo step.
    void foldedClicks()
    {
        QFETCH(double, clickAngle);
        QFETCH(double, storedAngle);
        Document document;
        HalfPole pole;
        importMachine(document, HalfSlot(), pole);
        RotorGeometryScene scene(&document);
        document.setMode(Document::Mode::GeometryRotor);
        QTRY_VERIFY(!scene.isGeometryInvalid());
        document.setModified(false);
        const int steps = document.undoStack()->count();
        const int before = document.rotorMaterialPoints().size();
        const double r = (pole.core + pole.outer) / 2;

        scene.assignMaterialAt(PolarPoint(r, clickAngle).toPoint(), GeneralMaterial());
        const MaterialPointList points = document.rotorMaterialPoints();
        QCOMPARE(points.size(), before);
        int found = 0;
        for (const MaterialPoint &point : points) {
            if (qAbs(angleOf(point.position) - storedAngle) < 1e-6) {
                ++found;
                QCOMPARE(point.material->type(), int(AbstractMaterial::GeneralType));
                QVERIFY(point.valid);
            }
        }
        QCOMPARE(found, 1);
        // The magnet's point is gone; its region now carries the new material.
        for (const MaterialPoint &point : points)
            QVERIFY(point.material->type() != AbstractMaterial::MagnetType);
        QCOMPARE(scene.regionAt(pole.magnetPoint())->material()->type(), int(AbstractMaterial::GeneralType));
        QVERIFY(document.isModified());
        QCOMPARE(document.undoStack()->count(), steps);

        // The empty material removes the point of that region.
        scene.assignMaterialAt(PolarPoint(r, clickAngle).toPoint(), EmptyMaterial());
        QCOMPARE(document.rotorMaterialPoints().size(), before - 1);
        QCOMPARE(scene.regionAt(pole.magnetPoint())->material()->type(), int(AbstractMaterial::EmptyType));
        // Removing again finds nothing to remove.
        scene.assignMaterialAt(PolarPoint(r, clickAngle).toPoint(), EmptyMaterial());
        QCOMPARE(document.rotorMaterialPoints().size(), before - 1);
    }

    void clickOutsideRegions()
    {
        Document document;
        HalfPole pole;
        importMachine(document, HalfSlot(), pole);
        RotorGeometryScene scene(&document);
        document.setMode(Document::Mode::GeometryRotor);
        QTRY_VERIFY(!scene.isGeometryInvalid());
        const MaterialPointList before = document.rotorMaterialPoints();
        LogCapture log;
        scene.assignMaterialAt(PolarPoint(pole.shaft / 2, 60).toPoint(), IronMaterial());
        QVERIFY(log.contains(QtCriticalMsg, "Critical: not found subdomain at"));
        QVERIFY(!materialPointListsDiffer(before, document.rotorMaterialPoints()));
    }

    // Settings of the scenes live under their own names.
    void problemSegmentsSetting()
    {
        {
            Document document;
            StatorGeometryScene scene(&document);
            scene.setVisibleProblemSegments(false);
        }
        Document document;
        StatorGeometryScene stator(&document);
        RotorGeometryScene rotor(&document);
        QVERIFY(!stator.visibleProblemSegments());
        QVERIFY(rotor.visibleProblemSegments());
        stator.setVisibleProblemSegments(true);
    }
};

QTEST_MAIN(TestSectorGeometryScene)
#include "tst_sectorgeometryscene.moc"
