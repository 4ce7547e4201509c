// While the mesh builds, the window's events go on: an edit made then through
// any editor the page shows (or the console, or undo) is applied, and the
// build starts again from it; an edit that cannot be applied is said on the
// console and its field shows the model's value again.  Closing the window or
// the studio meanwhile waits for the build, says so, and then closes.
#include "app/consolewidget.h"
#include "app/mainwindow.h"
#include "app/mdiwindow.h"
#include "base/messagebox.h"
#include "core/document.h"
#include "core/undostack.h"
#include "editors/meshpageviewer.h"
#include "editors/meshscene.h"
#include "editors/meshviewer.h"
#include "mesh/meshstatistics.h"
#include "scripting/scriptconsole.h"
#include "scripting/scriptenginemanager.h"
#include "views/numberedit.h"

#include "../common/duringmeshbuild.h"
#include "../common/examplewindow.h"
#include "../common/typetext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSettings>
#include <QSpinBox>
#include <QStatusBar>
#include <QtTest>

namespace {

// The cast gives null when the window has no mesh page or the page is of another type, and that
// null is passed on, so a caller checks the result before using the scene. The window itself must
// not be null.
MeshScene *meshSceneOf(MdiWindow *window)
{
    auto *page = dynamic_cast<MeshPageViewer *>(window->page(Document::Mode::Mesh));
    return page ? page->meshViewer()->meshScene() : nullptr;
}

// Types the text into the field and confirms it with Return.
void typeConfirmed(QWidget *field, const QString &text)
{
    typeOver(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

} // namespace

class TestEditsDuringBuild : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void editDuringTheBuildIsApplied_data();
    void editDuringTheBuildIsApplied();
    void refusedEditPutsTheFieldBack();
    void windowCloseWaitsForTheBuild();
    void studioCloseWaitsForTheBuild();

private:
    // The example on its mesh page, built, with a manual size bound.
    MdiWindow *openOnMeshPage(const QString &name);
    // Holds the settings and the project copies until the test object goes. The cases use
    // different file names in it, such as during-slices.kst and refused.kst, so a copy left by one
    // is not the start of another.
    QTemporaryDir m_dir;
};

void TestEditsDuringBuild::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // This has to come before the first QSettings object is made. init() clears the settings
    // before each case, and without the new path it would clear those of the person running the
    // test.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.filePath(QStringLiteral("settings")));
}

void TestEditsDuringBuild::init()
{
    // The cases act while a build is running, which needs the build to leave the GUI thread free.
    // QSKIP here in init() skips the case about to run.
    if (QThread::idealThreadCount() < 2)
        QSKIP("the mesh items are built on the GUI thread with one core");
    QSettings().clear();
    // A question no case expects is cancelled, so nothing waits for a click. Setting it again
    // before each case also drops the handler windowCloseWaitsForTheBuild() leaves behind, which
    // refers to that case's locals.
    setMessageBoxHandler([](QMessageBox::Icon, const QString &, QMessageBox::StandardButtons) {
        return QMessageBox::Cancel;
    });
}

MdiWindow *TestEditsDuringBuild::openOnMeshPage(const QString &name)
{
    // A copy is opened because the cases change the project. Null is returned when it does not
    // open, and the callers verify that.
    MdiWindow *window = openExampleCopy(m_dir.filePath(name));
    if (!window)
        return nullptr;
    Document *document = window->document();
    document->setAutoSizeBoundMesh(false);
    // The bound is set before the change to the mesh page, so the mesh built for the page already
    // has the 30 that the undo row later expects back.
    document->setSizeBoundMesh(30);
    window->resize(1280, 800);
    window->show();
    document->setMode(Document::Mode::Mesh);
    // Opening has itself changed the document. With the mark cleared, a question about saving can
    // only come from what the case does next.
    document->setModified(false);
    return window;
}

void TestEditsDuringBuild::editDuringTheBuildIsApplied_data()
{
    // The value is a key that the test compares twice, once to make the edit and once to check it.
    // A new row needs a branch in both places, or it would make no edit.
    QTest::addColumn<QString>("edit");
    QTest::newRow("number of slices") << "slices";
    QTest::newRow("size bound") << "size";
    QTest::newRow("air-gap layers") << "layers";
    QTest::newRow("refine in the air gap") << "refine";
    QTest::newRow("console statement") << "console";
    QTest::newRow("undo") << "undo";
}

void TestEditsDuringBuild::editDuringTheBuildIsApplied()
{
    QFETCH(QString, edit);
    QPointer<MdiWindow> window = openOnMeshPage(QStringLiteral("during-%1.kst").arg(edit));
    QVERIFY(window);
    Document *document = window->document();
    MeshScene *scene = meshSceneOf(window);
    QVERIFY(scene && !scene->isDirty());
    QWidget *editor = window->editor(2);
    auto *slices = editor->findChild<QSpinBox *>(QStringLiteral("spinBoxAirgapMeshSlices"));
    auto *size = editor->findChild<NumberEdit *>(QStringLiteral("editSizeBound"));
    auto *layers = editor->findChild<QComboBox *>(QStringLiteral("comboBoxNumberLayersAirGap"));
    auto *refine = editor->findChild<QCheckBox *>(QStringLiteral("checkBoxRefineMeshInAirgap"));
    QVERIFY(slices && size && layers && refine);
    // The slices and console rows set 3. If the example had 3 already, the edit would change
    // nothing and the count of history steps below would be wrong.
    QVERIFY(document->airgapMeshSlices() != 3);
    const int layersBefore = document->airgapNumberLayers();
    // Picks an entry that is sure to differ from the current one: index 0 gives 1, while index 1
    // or 2 gives 0.
    const int otherLayers = layers->currentIndex() == 0 ? 1 : 0;
    const bool refineBefore = document->refineMeshInAirgap();
    // Made after the first mesh is complete, so the spy counts only the builds this case starts.
    QSignalSpy started(scene, &MeshScene::generateMeshStart);

    // The callback must be in place before the size is typed below, as that starts the build it
    // waits for. The refine row relies on a single run: a second click would bring the old state
    // back.
    DuringMeshBuild during(document, [&] {
        if (edit == QLatin1String("slices"))
            typeConfirmed(slices, QStringLiteral("3"));
        else if (edit == QLatin1String("size"))
            typeConfirmed(size, QStringLiteral("28"));
        else if (edit == QLatin1String("layers"))
            layers->setCurrentIndex(otherLayers);
        else if (edit == QLatin1String("refine"))
            refine->click();
        else if (edit == QLatin1String("console")) {
            window->commandLine()->setText(QStringLiteral("motor.airgapMeshSlices = 3"));
            QTest::keyClick(window->commandLine(), Qt::Key_Return);
        } else if (edit == QLatin1String("undo")) {
            // The latest step at this moment is the bound of 25 whose build is running, so the
            // undo takes back the very change being built and returns to 30.
            window->undo();
        }
    });
    // The size typed on the mesh page starts a build; the edit is made during it.
    const int steps = document->undoStack()->count();
    typeConfirmed(size, QStringLiteral("25"));
    QCOMPARE(document->sizeBoundMesh(), 25.0);
    // The callback is awaited first. Waiting only for the flags could succeed before the build had
    // begun, and the values would be checked with no edit made.
    QTRY_VERIFY_WITH_TIMEOUT(during.ran(), 60000);
    QTRY_VERIFY_WITH_TIMEOUT(!document->isBuildingMesh() && !scene->isBuilding(), 120000);

    if (edit == QLatin1String("slices") || edit == QLatin1String("console")) {
        QCOMPARE(document->airgapMeshSlices(), 3);
        // The console row never touches the spin box, so this also shows that the editor follows a
        // change made by a script.
        QCOMPARE(slices->value(), 3);
    } else if (edit == QLatin1String("size")) {
        QCOMPARE(document->sizeBoundMesh(), 28.0);
        QCOMPARE(size->value(), 28.0);
    } else if (edit == QLatin1String("layers")) {
        QVERIFY(document->airgapNumberLayers() != layersBefore);
        QCOMPARE(layers->currentText().toInt(), document->airgapNumberLayers());
    } else if (edit == QLatin1String("refine")) {
        QCOMPARE(document->refineMeshInAirgap(), !refineBefore);
        QCOMPARE(refine->isChecked(), document->refineMeshInAirgap());
    } else if (edit == QLatin1String("undo")) {
        // The bound goes from 30 to 25 by typing and back to 30 by the undo made during the build.
        QCOMPARE(document->sizeBoundMesh(), 30.0);
        QCOMPARE(size->value(), 30.0);
    }
    // Every edit is a step of its own, a console statement's too.
    const int expectedSteps = edit == QLatin1String("undo") ? steps + 1 : steps + 2;
    // An undone command still counts in the stack. From 0 steps, typing 25 gives 1 and the undo
    // leaves 1, while another edit gives 2.
    QCOMPARE(document->undoStack()->count(), expectedSteps);
    // The mesh shown is the one of the settings in force.
    QVERIFY(!scene->isDirty());
    // A scene with an empty mesh could also report that it is not dirty, so the vertices are
    // counted too.
    QVERIFY(meshStatistics(document->cdt()).vertices > 0);
    // One start belongs to the typed 25 and one to the edit made during that build.
    if (edit != QLatin1String("console") && edit != QLatin1String("slices"))
        QVERIFY(started.count() >= 2);
    document->setModified(false);
    delete window;
}

// An edit that arrives while a step of the history writes its value cannot
// be applied: the console says so, and the field shows the model's value.
void TestEditsDuringBuild::refusedEditPutsTheFieldBack()
{
    QPointer<MdiWindow> window = openOnMeshPage(QStringLiteral("refused.kst"));
    QVERIFY(window);
    Document *document = window->document();
    auto *slices = window->editor(2)->findChild<QSpinBox *>(QStringLiteral("spinBoxAirgapMeshSlices"));
    QVERIFY(slices);
    const int before = document->airgapMeshSlices();
    QSignalSpy warnings(document->scriptEngineManager()->console(), &ScriptConsole::warn);
    bool edited = false;
    // The handler runs inside the push below, while its step is writing the value, which is the
    // moment an edit is refused. The flag limits it to one edit, so that one warning can be
    // expected.
    connect(document, &Document::laminationLengthChanged, this, [&] {
        if (edited)
            return;
        edited = true;
        slices->setValue(before + 2);
    });
    // Adding 5 makes a real change whatever the example's length is, so the signal that triggers
    // the nested edit is sent.
    QVERIFY(document->pushSetProperty(QStringLiteral("laminationLength"), document->laminationLength() + 5));
    QVERIFY(edited);
    QCOMPARE(document->airgapMeshSlices(), before);
    QCOMPARE(slices->value(), before);
    QCOMPARE(warnings.count(), 1);
    // The warning has to name the property, so that the user can tell which edit was refused.
    QVERIFY2(warnings.first().first().toString().contains(QLatin1String("airgapMeshSlices")),
             qPrintable(warnings.first().first().toString()));
    QVERIFY(window->isConsoleOpen());
    document->setModified(false);
    delete window;
}

void TestEditsDuringBuild::windowCloseWaitsForTheBuild()
{
    QPointer<MdiWindow> window = openOnMeshPage(QStringLiteral("close-window.kst"));
    QVERIFY(window);
    Document *document = window->document();
    // Starts as true, so the check fails unless the callback has run and the close was refused.
    bool closed = true;
    DuringMeshBuild during(document, [&] { closed = window->close(); });
    document->setSizeBoundMesh(25);
    // No waiting here: the callback must have run by the time setSizeBoundMesh() returns.
    QVERIFY(during.ran());
    QVERIFY(!closed);
    // Said where the user looks, and done once the build has ended: the
    // project changed, so the close asks first.
    QVERIFY(window->isConsoleOpen());
    QStringList asked;
    // Installed only after the refused close, so the list holds just the question of the later
    // one. Discard lets that close finish without saving.
    setMessageBoxHandler([&](QMessageBox::Icon, const QString &text, QMessageBox::StandardButtons) {
        asked << text;
        return QMessageBox::Discard;
    });
    // The pointer becomes null when the window is deleted, so this waits for the real end of the
    // window and not just for it to hide.
    QTRY_VERIFY_WITH_TIMEOUT(!window, 60000);
    QCOMPARE(asked.size(), 1);
}

void TestEditsDuringBuild::studioCloseWaitsForTheBuild()
{
    MainWindow studio;
    studio.resize(1280, 800);
    studio.show();
    const QString path = m_dir.filePath(QStringLiteral("close-studio.kst"));
    QVERIFY(copyExampleProject(path));
    QVERIFY(studio.loadFile(path));
    QPointer<MdiWindow> window = studio.activeMdiWindow();
    QVERIFY(window);
    Document *document = window->document();
    document->setAutoSizeBoundMesh(false);
    document->setMode(Document::Mode::Mesh);
    document->setModified(false);
    bool closed = true;
    QString said;
    DuringMeshBuild during(document, [&] {
        closed = studio.close();
        // Read at once inside the callback, since a later message may replace this one in the
        // status bar.
        said = studio.statusBar()->currentMessage();
    });
    // Takes a tenth off whatever bound is in force, for example 20 becomes 18, so the value
    // changes and a build starts.
    document->setSizeBoundMesh(document->sizeBoundMesh() * 0.9);
    QVERIFY(during.ran());
    QVERIFY(!closed);
    setMessageBoxHandler([](QMessageBox::Icon, const QString &, QMessageBox::StandardButtons) {
        return QMessageBox::Discard;
    });
    QVERIFY2(said.contains(QLatin1String("mesh")), qPrintable(said));
    QTRY_VERIFY_WITH_TIMEOUT(!studio.isVisible(), 60000);
    // The studio is a local object and still exists here, but its document window has to be
    // deleted by the close.
    QVERIFY(!window);
}

QTEST_MAIN(TestEditsDuringBuild)
#include "tst_editsduringbuild.moc"
