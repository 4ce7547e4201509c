// The mesh page while its mesh builds: the window's events go on, the page
// says that it builds, the statistics of the old mesh go, an edit made during
// the build is built after it (the stale result is never shown), and an
// unfinished refinement is shown as a failure.
#include "../common/duringmeshbuild.h"

#include "core/document.h"
#include "editors/mesheditor.h"
#include "editors/meshpageviewer.h"
#include "editors/meshscene.h"
#include "editors/meshviewer.h"
#include "mesh/meshstatistics.h"
#include "scripting/scriptconsole.h"
#include "scripting/scriptenginemanager.h"
#include "views/motorgeometryscene.h"
#include "views/progressfadelabel.h"
#include "views/warningfadelabel.h"

#include <QGraphicsItem>
#include <QLabel>
#include <QtTest>


namespace {
// A whole machine (one pole pair: no sector) with the bundled scripts.
void wholeMachine(Document &document, double sizeBound)
{
    document.setStatorOuterDiameter(200);
    document.setStatorInnerDiameter(126);
    document.setRotorOuterDiameter(124);
    document.setRotorInnerDiameter(40);
    document.setStatorNumberSlots(12);
    document.setRotorNumberPolePairs(1);
    document.setStatorScript(QStringLiteral("parallel_slot.js"));
    document.setRotorScript(QStringLiteral("interior_bar.js"));
    document.setAutoSizeBoundMesh(false);
    document.setSizeBoundMesh(sizeBound);
    document.markLoaded();
}

// The regions generated first, so that showing the mesh page only builds.
void showMeshPage(Document &document)
{
    QVERIFY(document.generateMotorGeometry());
    document.setMode(Document::Mode::Mesh);
}

int vertexCountFor(double sizeBound)
{
    Document document;
    wholeMachine(document, sizeBound);
    MotorGeometryScene motor(&document);
    MeshScene scene(&document);
    showMeshPage(document);
    return meshStatistics(document.cdt()).vertices;
}

} // namespace

class TestMeshPageBuild : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        if (QThread::idealThreadCount() < 2)
            QSKIP("the item tasks run one after the other on the GUI thread with one core");
    }

    void eventsFlowDuringABuild()
    {
        Document document;
        wholeMachine(document, 8);
        MotorGeometryScene motor(&document);
        MeshPageViewer page(&document);
        MeshEditor editor(&document);
        page.show();
        editor.show();
        MeshScene *scene = page.meshViewer()->meshScene();
        showMeshPage(document);
        auto *vertices = editor.findChild<QLabel *>(QStringLiteral("labelNumberVertices"));
        QVERIFY(vertices);
        QVERIFY(vertices->text().toInt() > 0);

        bool building = false, busy = false, progress = false;
        QString progressText, shownVertices;
        DuringMeshBuild during(&document, [&] {
            building = scene->isBuilding();
            busy = document.isBusy();
            progress = !page.meshViewer()->progressLabel()->isHidden();
            progressText = page.meshViewer()->progressLabel()->text();
            shownVertices = vertices->text();
        });
        document.setSizeBoundMesh(7);
        QVERIFY(during.ran());
        QVERIFY(building);
        QVERIFY(busy);
        QVERIFY(progress);
        QCOMPARE(progressText, QStringLiteral("Building mesh..."));
        QCOMPARE(shownVertices, QStringLiteral("0"));
        // After the build: the new figures, the label fading out.
        QVERIFY(!scene->isBuilding());
        QVERIFY(!document.isBuildingMesh());
        QCOMPARE(vertices->text().toInt(), meshStatistics(document.cdt()).vertices);
        QVERIFY(vertices->text().toInt() > 0);
        QTRY_VERIFY_WITH_TIMEOUT(page.meshViewer()->progressLabel()->isHidden(), 10000);
    }

    void editDuringABuildIsBuiltAfterIt()
    {
        const int expected = vertexCountFor(6);
        Document document;
        wholeMachine(document, 9);
        MotorGeometryScene motor(&document);
        MeshScene scene(&document);
        QSignalSpy started(&scene, &MeshScene::generateMeshStart);
        QSignalSpy finished(&scene, &MeshScene::generateMeshFinished);
        QSignalSpy meshChanged(&document, &Document::meshChanged);
        bool dirtyAfterEdit = false;
        DuringMeshBuild during(&document, [&] {
            document.setSizeBoundMesh(6);
            dirtyAfterEdit = scene.isDirty();
        });
        showMeshPage(document);
        QVERIFY(during.ran());
        QVERIFY(dirtyAfterEdit);
        // The build of the old size was dropped; only the new one is shown.
        QCOMPARE(started.count(), 2);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(meshChanged.count(), 1);
        QVERIFY(!scene.isDirty());
        QCOMPARE(meshStatistics(document.cdt()).vertices, expected);
        QCOMPARE(document.meshErrors(), 0u);
    }

    void editThatLeavesThePageIsBuiltLater()
    {
        // The page is left during the build: the stale mesh is not kept, and
        // the mesh is built when the page is shown again.
        Document document;
        wholeMachine(document, 9);
        MotorGeometryScene motor(&document);
        MeshScene scene(&document);
        DuringMeshBuild during(&document, [&] {
            document.setSizeBoundMesh(6);
            document.setMode(Document::Mode::Winding);
        });
        showMeshPage(document);
        QVERIFY(during.ran());
        QVERIFY(scene.isDirty());
        QCOMPARE(meshStatistics(document.cdt()).vertices, 0);
        QVERIFY(!scene.meshItem()->graphicsItem()->isVisible());
        document.setMode(Document::Mode::Mesh);
        QVERIFY(!scene.isDirty());
        QCOMPARE(meshStatistics(document.cdt()).vertices, vertexCountFor(6));
    }

    void meshBeyondTheMemoryIsAFailure()
    {
        // A size bound far too small for the machine: the mesh would need more
        // memory than the build may take, and the page shows the failure with
        // the estimate, not an unfinished mesh.
        Document document;
        wholeMachine(document, 0.05);
        MotorGeometryScene motor(&document);
        MeshPageViewer page(&document);
        MeshScene *scene = page.meshViewer()->meshScene();
        scene->builder().setMemoryBudget(qint64(32) << 20);
        QSignalSpy console(document.scriptEngineManager()->console(), &ScriptConsole::error);
        page.show();
        showMeshPage(document);
        QCOMPARE(document.meshErrors(), MeshErrors(MeshError::TooLarge));
        QCOMPARE(meshStatistics(document.cdt()).vertices, 0);
        QVERIFY(!scene->meshItem()->graphicsItem()->isVisible());
        QVERIFY(!page.meshViewer()->warningLabel()->isHidden());
        QCOMPARE(page.meshViewer()->warningLabel()->text(), meshErrorText(MeshError::TooLarge));
        QCOMPARE(console.count(), 1);
        const QString text = console.first().first().toString();
        QVERIFY2(text.contains(QStringLiteral("MB of memory; 32 MB are available.")), qPrintable(text));
    }
};

QTEST_MAIN(TestMeshPageBuild)
#include "tst_meshpagebuild.moc"
