// The mesh page, its view and its scene: when the mesh is rebuilt, the
// document's flags and signals around a build, the scene rectangle, the
// warning, the extended display, and the picture of the example's mesh.
#include "base/buildpaths.h"
#include "core/document.h"
#include "editors/layerswidget.h"
#include "editors/meshpageviewer.h"
#include "editors/meshscene.h"
#include "editors/meshviewer.h"
#include "geometry/polarpoint.h"
#include "mesh/meshstatistics.h"
#include "views/motorgeometryscene.h"
#include "views/progressfadelabel.h"
#include "views/warningfadelabel.h"

#include "../common/pagesettled.h"

#include <QGraphicsItem>
#include <QShortcut>
#include <QtTest>

namespace {
// A whole machine (one pole pair: no sector) with the bundled scripts.
void wholeMachine(Document &document, double outerDiameter)
{
    const double k = outerDiameter / 200.0;
    document.setStatorOuterDiameter(200 * k);
    document.setStatorInnerDiameter(126 * k);
    document.setRotorOuterDiameter(124 * k);
    document.setRotorInnerDiameter(40 * k);
    document.setStatorNumberSlots(12);
    document.setRotorNumberPolePairs(1);
    document.setStatorScript(QStringLiteral("parallel_slot.js"));
    document.setRotorScript(QStringLiteral("interior_bar.js"));
}

bool hasInk(const QImage &image, const QColor &colour, int tolerance)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) <= tolerance && std::abs(c.green() - colour.green()) <= tolerance
                && std::abs(c.blue() - colour.blue()) <= tolerance)
                return true;
        }
    return false;
}
} // namespace

class TestMeshPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void examplePicture()
    {
        Document document;
        QVERIFY(document.load(buildAssetsDirectory() + QStringLiteral("/examples/example.kst")));
        MotorGeometryScene motor(&document);
        MeshPageViewer page(&document);
        QCOMPARE(page.viewer(), static_cast<RuleZoomViewer *>(page.meshViewer()));
        page.resize(900, 700);
        page.show();
        QVERIFY(document.generateMotorGeometry());
        document.setMode(Document::Mode::Mesh);
        QVERIFY(meshStatistics(document.cdt()).triangles > 1000);
        QCOMPARE(document.meshErrors(), 0u);
        QVERIFY(!page.widgetLayers->isVisible());
        // The picture shows the settled page, without the build's fading banner.
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QVERIFY(pageSettled(&page, &document));
        QTRY_VERIFY_WITH_TIMEOUT(page.meshViewer()->progressLabel()->isHidden(), 30000);
        const QImage picture = page.grab().toImage();
        const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/pictures");
        QDir().mkpath(dir);
        QVERIFY(picture.save(dir + QStringLiteral("/meshpage_example.png")));
        // Region boundaries in light red, mesh edges in light blue.
        QVERIFY(hasInk(picture, QColor(255, 128, 128), 40));
        QVERIFY(hasInk(picture, QColor(160, 160, 255), 40));

        // The air gap at the sector's clockwise border: the rings and the empty
        // sliding band between them.
        MeshViewer *view = page.meshViewer();
        view->setZoomAutoFit(false);
        view->setScale(120);
        view->centerOn(PolarPoint(document.airgapMiddleRadius(), 61).toPoint());
        QVERIFY(pageSettled(&page, &document));
        QVERIFY(page.meshViewer()->progressLabel()->isHidden());
        QVERIFY(page.grab().toImage().save(dir + QStringLiteral("/meshpage_example_airgap.png")));
    }

    void rebuildOnlyOnTheMeshPage()
    {
        Document document;
        wholeMachine(document, 200);
        document.markLoaded();
        MotorGeometryScene motor(&document);
        MeshScene scene(&document);
        QSignalSpy started(&scene, &MeshScene::generateMeshStart);
        QSignalSpy meshChanged(&document, &Document::meshChanged);
        document.setMode(Document::Mode::Winding);
        QVERIFY(scene.isDirty());
        QCOMPARE(meshStatistics(document.cdt()).vertices, 0);

        // The first build of a scene leaves the document's mesh unmodified.
        document.setMode(Document::Mode::Mesh);
        QCOMPARE(started.count(), 1);
        QCOMPARE(meshChanged.count(), 1);
        QVERIFY(!scene.isDirty());
        QVERIFY(meshStatistics(document.cdt()).vertices > 0);
        QVERIFY(!document.isMeshModified());
        QVERIFY(scene.meshItem()->graphicsItem()->isVisible());

        // A change on another page only marks the mesh out of date; showing
        // the mesh page builds it, and this build marks the mesh modified.
        document.setMode(Document::Mode::Winding);
        document.setAirgapMeshQuality(1.0);
        document.setMeshModified(false);
        QVERIFY(scene.isDirty());
        QCOMPARE(started.count(), 1);
        document.setMode(Document::Mode::Mesh);
        QCOMPARE(started.count(), 2);
        QVERIFY(document.isMeshModified());

        // Showing the page again builds nothing.
        document.setMode(Document::Mode::Winding);
        document.setMode(Document::Mode::Mesh);
        QCOMPARE(started.count(), 2);
    }

    void geometryChangeWaitsForTheRegions()
    {
        // A dimension changed while the mesh page is shown: the mesh follows
        // the regenerated regions, not the old ones with the new dimension.
        Document document;
        wholeMachine(document, 200);
        document.markLoaded();
        MotorGeometryScene motor(&document);
        MeshScene scene(&document);
        document.setMode(Document::Mode::Mesh);
        QSignalSpy started(&scene, &MeshScene::generateMeshStart);
        document.pushSetProperty(QStringLiteral("statorOuterDiameter"), 220.0);
        QCOMPARE(started.count(), 0);
        QVERIFY(scene.isDirty());
        QVERIFY(document.generateMotorGeometry());
        QCOMPARE(started.count(), 1);
        QVERIFY(!scene.isDirty());
        const QRectF rect = scene.meshItem()->graphicsItem()->boundingRect();
        QVERIFY2(std::abs(rect.width() - 220) < 1e-6, qPrintable(QString::number(rect.width())));
    }

    void emptyMesh()
    {
        Document document;
        wholeMachine(document, 200);
        document.setRotorOuterDiameter(126); // no air gap: no mesh
        document.markLoaded();
        MotorGeometryScene motor(&document);
        MeshScene scene(&document);
        document.setMode(Document::Mode::Mesh);
        QVERIFY(!scene.isDirty());
        QCOMPARE(meshStatistics(document.cdt()).vertices, 0);
        QVERIFY(!scene.meshItem()->graphicsItem()->isVisible());
        QCOMPARE(scene.sceneRect(), QRectF(-100, -100, 200, 200));
        QCOMPARE(document.meshErrors(), MeshErrors(MeshError::NotBuilt));
    }

    void sceneRectangle_data()
    {
        QTest::addColumn<double>("diameter");
        QTest::addColumn<double>("margin");
        QTest::newRow("1000 mm") << 1000.0 << 10.0;
        QTest::newRow("50 mm") << 50.0 << 5.0;
    }
    void sceneRectangle()
    {
        QFETCH(double, diameter);
        QFETCH(double, margin);
        Document document;
        wholeMachine(document, diameter);
        document.markLoaded();
        MotorGeometryScene motor(&document);
        MeshViewer view(&document, nullptr);
        view.resize(400, 300);
        document.setMode(Document::Mode::Mesh);
        const QRectF rect = view.meshScene()->sceneRect();
        QVERIFY2(std::abs(rect.width() - (diameter + 2 * margin)) < 1e-6, qPrintable(QString::number(rect.width())));
        QVERIFY(std::abs(rect.left() + diameter / 2 + margin) < 1e-6);

        // A new scene rectangle refits the view even after a manual zoom.
        view.setZoomAutoFit(false);
        view.setScale(view.scale() * 4);
        QTRY_VERIFY_WITH_TIMEOUT(!view.isScaleAnimationRunning(), 15000);
        const double zoomed = view.scale();
        document.setStatorOuterDiameter(document.statorOuterDiameter() * 1.05);
        QVERIFY(document.generateMotorGeometry());
        QTRY_VERIFY_WITH_TIMEOUT(!view.isScaleAnimationRunning() && view.scale() < zoomed, 15000);
    }

    void warningAndExtendedDisplay()
    {
        Document document;
        document.setMeshErrors(MeshError::Critical | MeshError::Airgap);
        LayersWidget layers;
        MeshViewer view(&document, &layers);
        QVERIFY(layers.isHidden());
        QCOMPARE(view.warningLabel()->text(), QStringLiteral("Critical error while building mesh"));
        QVERIFY(!view.warningLabel()->isHidden());
        document.setMeshErrors(0);
        QTRY_VERIFY_WITH_TIMEOUT(view.warningLabel()->isHidden(), 15000);

        MeshScene *scene = view.meshScene();
        QVERIFY(!scene->isExtendedDisplay());
        QCOMPARE(view.extendedDisplayShortcut()->key(), QKeySequence(QStringLiteral("Alt+V")));
        Q_EMIT view.extendedDisplayShortcut()->activated();
        QVERIFY(scene->isExtendedDisplay());
        QVERIFY(scene->meshItem()->isExtendedDisplay());
        Q_EMIT view.extendedDisplayShortcut()->activated();
        QVERIFY(!scene->isExtendedDisplay());
        QVERIFY(!scene->meshItem()->isExtendedDisplay());
    }
};

QTEST_MAIN(TestMeshPage)
#include "tst_meshpage.moc"
