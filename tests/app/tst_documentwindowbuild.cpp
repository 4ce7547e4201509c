// The document window builds each page and each editor when it first shows:
// a window that never shows (a hidden slave's) builds none, yet its document
// gets its materials, its mesh and its MAT model; a shown window builds what
// it shows, and the motor page of a loaded project is drawn with the regions
// the window searched while it went on.
#include "app/mdiwindow.h"
#include "core/document.h"
#include "core/undostack.h"
#include "editors/meshscene.h"
#include "editors/mesheditor.h"
#include "editors/motorgeometryeditor.h"
#include "views/motorgeometryscene.h"
#include "editors/motorpageviewer.h"
#include "editors/windingeditor.h"
#include "editors/windingpageviewer.h"
#include "geometry/subdomain.h"
#include "mesh/cdt.h"
#include "views/basegeometryviewer.h"
#include "views/pageviewer.h"
#include "../common/matmodelsummary.h"
#include "../common/projectfiles.h"

#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// The editors built in the window, by kind.
QStringList builtEditors(const MdiWindow &window)
{
    QStringList kinds;
    if (window.findChild<MotorGeometryEditor *>())
        kinds << QStringLiteral("geometry");
    if (window.findChild<WindingEditor *>())
        kinds << QStringLiteral("winding");
    if (window.findChild<MeshEditor *>())
        kinds << QStringLiteral("mesh");
    return kinds;
}
} // namespace

class TestDocumentWindowBuild : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QVERIFY(m_dir.isValid()); }

    void hiddenWindowBuildsNoPageButDoesItsWork()
    {
        const QString project = m_dir.filePath(QStringLiteral("hidden.kst"));
        QVERIFY(copyExampleProject(project));
        MdiWindow window;
        QVERIFY(window.loadFile(project));
        QVERIFY(window.findChildren<PageViewer *>().isEmpty());
        QVERIFY(builtEditors(window).isEmpty());
        QVERIFY(!window.currentPage());

        // The motor scene gave the regions their materials, the mesh scene
        // builds the mesh, and the model file holds both.
        Document *document = window.document();
        QVERIFY(!document->subdomains().isEmpty());
        QVERIFY(!document->statorWindingRegions().isEmpty());
        QCOMPARE(window.motorScene()->geometryItems().size(), document->subdomains().size());
        window.updateGeometryAndMesh();
        QVERIFY(document->cdt().number_of_faces() > 0);
        const QString model = m_dir.filePath(QStringLiteral("hidden.mat"));
        QVERIFY(window.exportModel(model));
        const QJsonObject summary = matModelSummary(model);
        QCOMPARE(summary.value("Ns").toDouble(), 36.0);
        QVERIFY(summary.value("triangles").toInt() > 0);
        QVERIFY(window.findChildren<PageViewer *>().isEmpty());
        QVERIFY(builtEditors(window).isEmpty());
    }

    void shownWindowBuildsWhatShows()
    {
        const QString project = m_dir.filePath(QStringLiteral("shown.kst"));
        QVERIFY(copyExampleProject(project));
        MdiWindow window;
        QVERIFY(window.loadFile(project));
        window.document()->setMode(Document::Mode::GeometryMotor);
        window.resize(1000, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.findChildren<PageViewer *>().size(), 1);
        QVERIFY(dynamic_cast<MotorPageViewer *>(window.currentPage()));
        QCOMPARE(builtEditors(window), QStringList{QStringLiteral("geometry")});
        // The page shows the window's own motor scene, with the regions.
        QCOMPARE(window.motorViewer()->scene(), window.motorScene());
        // The main window's zoom actions follow the page built as it showed.
        QSignalSpy zoomShown(&window, &MdiWindow::aboutToUpdateUI);
        window.currentPage()->zoomIn();
        QVERIFY(!zoomShown.isEmpty());

        window.document()->setMode(Document::Mode::Winding);
        QVERIFY(dynamic_cast<WindingPageViewer *>(window.currentPage()));
        QVERIFY(window.currentPage()->isVisible());
        QCOMPARE(window.findChildren<PageViewer *>().size(), 2);
        QCOMPARE(builtEditors(window), (QStringList{QStringLiteral("geometry"), QStringLiteral("winding")}));

        // Asked for, a page is built though it never showed.
        QVERIFY(dynamic_cast<PageViewer *>(window.page(Document::Mode::GeometryStator)));
        QVERIFY(dynamic_cast<WindingPageViewer *>(window.currentPage()));
        QVERIFY(window.editor(2));
        QCOMPARE(builtEditors(window).size(), 3);
    }

    // An editor first shown after the project was read shows the project's
    // values, not those its form starts with.
    void editorBuiltAfterLoadShowsTheProject()
    {
        const QString project = m_dir.filePath(QStringLiteral("values.kst"));
        QVERIFY(copyExampleProject(project));
        {
            MdiWindow writer;
            QVERIFY(writer.loadFile(project));
            writer.document()->winding()->setStrandsConductor(7);
            writer.document()->setAirgapMeshSlices(5);
            QVERIFY(writer.document()->save(project, nullptr));
        }
        MdiWindow window;
        QVERIFY(window.loadFile(project));
        QVERIFY(builtEditors(window).isEmpty());
        window.resize(1000, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        window.document()->setMode(Document::Mode::Winding);
        auto *strands = window.findChild<WindingEditor *>()->findChild<QSpinBox *>(QStringLiteral("spinBoxStrandsConductor"));
        QVERIFY(strands);
        QCOMPARE(strands->value(), 7);
        window.document()->setMode(Document::Mode::Mesh);
        auto *slices = window.findChild<MeshEditor *>()->findChild<QSpinBox *>(QStringLiteral("spinBoxAirgapMeshSlices"));
        QVERIFY(slices);
        QCOMPARE(slices->value(), 5);
    }

    // In a window on the screen the regions of a project opened are searched
    // while the window goes on; the document is unmodified when they arrive,
    // and the page then shows them.
    void shownWindowGeneratesWhileItGoesOn()
    {
        const QString project = m_dir.filePath(QStringLiteral("later.kst"));
        QVERIFY(copyExampleProject(project));
        QWidget top;
        top.resize(1000, 600);
        top.show();
        QVERIFY(QTest::qWaitForWindowExposed(&top));
        auto *window = new MdiWindow(&top);
        // As on a display (the offscreen platform has nobody to use the
        // window meanwhile, and generates at once).
        window->document()->setGenerateInBackground(true);
        QSignalSpy finished(window->document(), &Document::generateMotorGeometryFinished);
        QVERIFY(window->loadFile(project));
        QVERIFY(window->document()->isGeneratingMotorGeometry() || finished.count() == 1);
        window->show();
        QVERIFY(finished.count() == 1 || finished.wait(60000));
        QVERIFY(!window->document()->isGeneratingMotorGeometry());
        QVERIFY(!window->document()->isModified());
        QVERIFY(!window->document()->subdomains().isEmpty());
        QCOMPARE(window->motorScene()->geometryItems().size(), window->document()->subdomains().size());
        QVERIFY(!window->document()->statorWindingRegions().isEmpty());
    }

    // Where nobody can use the window meanwhile (the offscreen platform), a
    // project opened in a shown window has its regions when the open returns.
    void windowlessWindowGeneratesAtOnce()
    {
        const QString project = m_dir.filePath(QStringLiteral("atonce.kst"));
        QVERIFY(copyExampleProject(project));
        MdiWindow window;
        window.resize(1000, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.loadFile(project));
        QVERIFY(!window.document()->isGeneratingMotorGeometry());
        QVERIFY(!window.document()->subdomains().isEmpty());
        QCOMPARE(window.motorScene()->geometryItems().size(), window.document()->subdomains().size());
    }

private:
    QTemporaryDir m_dir;
};

QTEST_MAIN(TestDocumentWindowBuild)
#include "tst_documentwindowbuild.moc"
