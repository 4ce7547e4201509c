// The mesh page, its view and scene, and the mesh settings editor.
#include "core/buildpaths.h"
#include "core/document.h"
#include "editors/mesheditor.h"
#include "editors/meshpageviewer.h"
#include "editors/meshscene.h"
#include "editors/meshviewer.h"
#include "editors/motorgeometryscene.h"
#include "geometry/polarpoint.h"

#include <QtTest>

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
        page.resize(900, 700);
        page.show();
        QVERIFY(document.generateMotorGeometry());
        document.setMode(Document::Mode::Mesh);
        QApplication::processEvents();
        page.meshViewer()->zoomFit();
        QTest::qWait(400);
        const QImage picture = page.grab().toImage();
        const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/pictures");
        QDir().mkpath(dir);
        QVERIFY(picture.save(dir + QStringLiteral("/meshpage_example.png")));
        // The air gap at the sector's clockwise border.
        MeshViewer *view = page.meshViewer();
        view->setZoomAutoFit(false);
        view->setScale(120);
        view->centerOn(PolarPoint(document.airgapMiddleRadius(), 60.5).toPoint());
        QTest::qWait(400);
        QVERIFY(page.grab().toImage().save(dir + QStringLiteral("/meshpage_example_airgap.png")));
    }
};

QTEST_MAIN(TestMeshPage)
#include "tst_meshpage.moc"
