/*
 * Drives the studio's main window as a user or a parent program would: opening, saving, importing
 * and exporting projects, history, menus, drops, stored settings, closing, slave mode and the
 * command line. Message boxes, file dialogs and the desktop's opener go through process-wide
 * handlers, which cases replace and init() and cleanup() put back. Answers records the texts of
 * boxes, and Form finds actions by object name. Slave mode is set on the window before a project
 * is loaded, because loading then places the document differently. Results are checked in the
 * window, in the settings and in files read back from a temporary folder.
 */
#include "app/commandredostackview.h"
#include "app/commandundostackview.h"
#include "app/mainwindow.h"
#include "base/buildpaths.h"
#include "app/mdiwindow.h"
#include "app/protectedbanner.h"
#include "core/application.h"
#include "core/commandlineoptions.h"
#include "core/document.h"
#include "winding/winding.h"
#include "base/filedialogs.h"
#include "base/messagebox.h"
#include "core/undostack.h"
#include "views/motorgeometryscene.h"
#include "geometry/subdomain.h"
#include "platform/availablememory.h"
#include "platform/desktop.h"
#include "views/pageviewer.h"
#include "views/unlockeditwidget.h"
#include "views/workspace.h"

#include "../common/fakeopener.h"
#include "../common/legacyproject.h"
#include "../common/pagesettled.h"
#include "../common/projectfiles.h"
#include "../common/trybounds.h"

#include <QClipboard>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QMimeData>
#include <QSettings>
#include <QToolBox>
#include <QToolButton>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

namespace {

// Outside the cases that answer themselves, every box is passed and every
// question cancelled: under a real display no box may wait for a click.
void answerCancel()
{
    setMessageBoxHandler([](QMessageBox::Icon, const QString &, QMessageBox::StandardButtons) {
        return QMessageBox::Cancel;
    });
}

// Shows the window and makes it the active one, also on an X server without
// a window manager.
bool showActive(QWidget &window)
{
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return false;
    // The window is activated only once it is exposed, since a request for one not yet on the
    // screen can get lost. Either wait returns false when its time runs out, which the callers
    // turn into a failed check.
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

// Answers every box and question with one button and keeps the texts.
struct Answers
{
    // The handler keeps a pointer to this object, so the object has to stay where it is, uncopied,
    // while boxes can appear. A box shown earlier than this is not recorded.
    explicit Answers(QMessageBox::StandardButton answer)
    {
        setMessageBoxHandler([this, answer](QMessageBox::Icon, const QString &text, QMessageBox::StandardButtons) {
            asked << text;
            return answer;
        });
    }
    // Goes back to cancelling, not to the handler that was there before. Blocks with different
    // answers can therefore follow one another, as with No and then Yes in
    // documentStatesEnableActions(), but an outer Answers would not resume after an inner one.
    ~Answers() { answerCancel(); }
    QStringList asked;
};

QList<QUrl> urlsOf(const QStringList &paths)
{
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls << QUrl::fromLocalFile(path);
    return urls;
}

// Reads the list as it is stored, with repeated entries kept, unlike
// MainWindow::readRecentFiles(), which leaves them out. A key that does not exist gives an empty
// list.
QStringList settingsArray(const QString &key)
{
    QSettings settings;
    QStringList list;
    const int n = settings.beginReadArray(key);
    for (int i = 0; i < n; ++i) {
        settings.setArrayIndex(i);
        list << settings.value(QStringLiteral("file")).toString();
    }
    settings.endArray();
    return list;
}

// An unreadable file and an empty one both give an empty array, so a comparison of two results
// means something only when the first file is known to exist.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeSettingsArray(const QStringList &files)
{
    QSettings settings;
    // The size is stored with the array, so a later read stops there even if entries of a longer
    // list remain behind it.
    settings.beginWriteArray(QStringLiteral("RecentFileList"), files.size());
    for (int i = 0; i < files.size(); ++i) {
        settings.setArrayIndex(i);
        settings.setValue(QStringLiteral("file"), files.at(i));
    }
    settings.endArray();
}

// The widgets of the main window's form, found by their object names.
struct Form
{
    // The actions are looked up once, when the form is made, so the window must be complete by
    // then and outlive the form.
    explicit Form(MainWindow &window)
        : w(window)
    {
    }
    // Gives null for a name the window does not have. A misspelt name therefore compiles and shows
    // only when the pointer is used.
    QAction *a(const char *name) const { return w.findChild<QAction *>(QString::fromLatin1(name)); }
    // Must stay ahead of the members below. Members are initialised in the order they are
    // declared, and the initialisers of the actions call a(), which reads this reference.
    MainWindow &w;
// The one word serves as the member's name and, turned into a string, as the object name to look
// for: actionNew becomes a member actionNew found under "actionNew".
#define KX_FORM_ACTION(name) QAction *const name = a(#name);
    KX_FORM_ACTION(actionNew)
    KX_FORM_ACTION(actionOpen)
    KX_FORM_ACTION(actionRecentFiles)
    KX_FORM_ACTION(actionImportFromMAT)
    KX_FORM_ACTION(actionSave)
    KX_FORM_ACTION(actionSaveAs)
    KX_FORM_ACTION(actionExportToDXF)
    KX_FORM_ACTION(actionExportToMAT)
    KX_FORM_ACTION(actionUndo)
    KX_FORM_ACTION(actionRedo)
    KX_FORM_ACTION(actionZoomIn)
    KX_FORM_ACTION(actionZoomOut)
    KX_FORM_ACTION(actionZoomFit)
    KX_FORM_ACTION(actionClose)
    KX_FORM_ACTION(actionCloseAll)
    KX_FORM_ACTION(actionHelp)
    KX_FORM_ACTION(actionAbout)
#undef KX_FORM_ACTION
    QMenuBar *const menuBar = w.findChild<QMenuBar *>(QStringLiteral("menuBar"));
    QMenu *const menuWindow = w.findChild<QMenu *>(QStringLiteral("menuWindow"));
    QToolBar *const mainToolBar = w.findChild<QToolBar *>(QStringLiteral("mainToolBar"));
};

// Counts pages by searching the file's bytes, and gives -1 for a file that cannot be read or does
// not begin as a PDF. Page entries inside compressed streams would not be found.
int pdfPageCount(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = file.readAll();
    if (!bytes.startsWith("%PDF-"))
        return -1;
    // The character after the word matters: a newline, blank, slash or closing bracket ends
    // "/Page", while the "/Pages" nodes of the page tree go on with an s and are not counted.
    return bytes.count("/Type /Page\n") + bytes.count("/Type /Page ") + bytes.count("/Type /Page/")
        + bytes.count("/Type /Page>");
}

// A history step that notes whether it ran as the document's own undo or redo.
class WatchedStep : public QUndoCommand
{
public:
    // The step keeps the addresses of the caller's flags, so those have to exist as long as the
    // step can still be run.
    WatchedStep(const Document *document, bool *undone, bool *redone)
        : m_document(document)
        , m_undone(undone)
        , m_redone(redone)
    {
        setText(QStringLiteral("Watched step"));
    }
    void undo() override { *m_undone = m_document->isUndoInProgress(); }
    // Each run overwrites the flag, so it tells of the latest run only. QUndoStack also calls
    // redo() when a command is pushed, so the push writes this flag before any entry of the redo
    // list is used.
    void redo() override { *m_redone = m_document->isUndoInProgress(); }

private:
    const Document *m_document;
    bool *m_undone;
    bool *m_redone;
};

} // namespace

// The cases run in the order of their slots, with init() before and cleanup() after each case and
// each data row. They share one temporary folder and one process, so whatever a case changes
// outside its own window has to be put back.
class TestMainWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void opensTheExampleProject();
    void refusesAFileItCannotRead();
    void openingAnOpenFileActivatesIt();
    void aWindowHoldsTheFileItRead();
    void windowTitle_data();
    void windowTitle();
    void withoutDocumentWindow();
    void documentStatesEnableActions();
    void busyGenerationDisablesActions();
    void slaveModeActions_data();
    void slaveModeActions();
    void protectedBannerLinkInSlaveMode();
    void historyMenusFollowActiveDocument();
    void loadedHistoryIsListedAtOnce();
    void recentFilesKeepAbsolutePaths();
    void undoRedoShortcutsAndCut();
    void recentFiles_data();
    void recentFiles();
    void recentFilesMenu();
    void recentEntryOfAFileGoneLeavesTheList();
    void windowMenu_data();
    void windowMenu();
    void dragAndDrop_data();
    void dragAndDrop();
    void closingAsksAndCancelKeepsStudioOpen();
    void settingsRestored();
    void damagedStoredGeometryIsIgnored_data();
    void damagedStoredGeometryIsIgnored();
    void manualOpenedFromHelp();
    void manualNothingOpensIt();
    void aboutBox();
    void boxesOpenOverTheStudioWindow();
    void rightAwaySwitch();
    void workspaceReachesTheActiveDocument();
    void rightAwaySwitchSignalsChangesOnly();
    void slaveWindowIsGuarded();
    void baseNameKeepsInnerDots();
    void picturesOfThePages();
    void newProjectFromTheMenu();
    void importThroughTheMenu();
    void openAndSaveAsThroughTheMenu();
    void importFailureLeavesNoWindow_data();
    void importFailureLeavesNoWindow();
    void dxfExportInSlaveMode();
    void slaveClose_data();
    void slaveClose();
    void slaveCloseWaitsForGeneration();
    void commandLine_data();
    void commandLine();

private:
    QString copyExample(const QString &name);
    QAction *recentFilesAction(MainWindow &window) { return Form(window).actionRecentFiles; }
    // Sets what the command line would set, without going through it. It has to be called before
    // loadFile(), which then puts the document in place of the document area. The document has a
    // slave flag of its own, which cases set with setSlave() after loading.
    static void enterSlaveMode(MainWindow &window, const QString &title, const QString &exchangeFile = QString())
    {
        window.m_slave = true;
        window.m_slaveTitle = title;
        window.m_exchangeFile = exchangeFile;
    }
    // Fields assigned directly, as in enterSlaveMode(), send no signal, so the actions and the
    // title are worked out again by hand before they are checked.
    static void refresh(MainWindow &window)
    {
        window.updateMenus();
        window.updateWindowTitle();
    }

    // Shared by the cases and their rows, so a file written by one is still there for the next.
    // Cases that need a file to be absent remove it first.
    QTemporaryDir m_dir;
};

void TestMainWindow::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Has to precede the first QSettings object: init() clears the settings before each case, and
    // would otherwise clear those of the user.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.filePath(QStringLiteral("settings")));
}

void TestMainWindow::init()
{
    answerCancel();
    QSettings().clear();
    // A second set of settings under another application name. importThroughTheMenu() stores a
    // RootPath there, which would change where the import dialog starts in later cases.
    QSettings(QCoreApplication::organizationName(), QStringLiteral("Kestrix-PM")).clear();
    // windowTitle() sets this to 1 or 2, which adds a suffix to the title. Back at 0, the cases
    // that compare whole titles see none.
    if (auto *app = qobject_cast<Application *>(QCoreApplication::instance()))
        app->parentProcess = 0;
}

void TestMainWindow::cleanup()
{
    answerCancel();
    // The handlers set by the cases refer to their local variables, so they have to be gone before
    // another case can cause a call.
    Platform::setOpenHandler(nullptr);
    FileDialogs::setHandler(nullptr);
}

// The name may contain folders, such as recent/a.kst, which are created first. An empty string is
// returned when the copy fails.
QString TestMainWindow::copyExample(const QString &name)
{
    const QString path = m_dir.filePath(name);
    QDir().mkpath(QFileInfo(path).path());
    return copyExampleProject(path) ? path : QString();
}

void TestMainWindow::opensTheExampleProject()
{
    MainWindow window;
    // The window makes itself known on construction, without being shown.
    // workspaceReachesTheActiveDocument() checks the opposite, that nothing is known before and
    // after.
    QCOMPARE(mainWindow(), &window);
    QCOMPARE(Workspace::window(), &window);
    window.resize(1200, 800);
    window.show();
    QVERIFY(window.loadFile(exampleProjectPath()));
    QCOMPARE(window.mdiArea()->subWindowList().size(), 1);
    MdiWindow *document = window.activeMdiWindow();
    QVERIFY(document);
    QCOMPARE(Workspace::instance()->activeDocumentWindow(), document);
    QCOMPARE(document->windowTitle(), QStringLiteral("[*]example"));
    QCOMPARE(document->document()->statorNumberSlots(), 36);
    QVERIFY(!document->document()->isGeometryModified());
    QVERIFY(document->document()->geometryData().subdomains.size() > 100);
    // Counted in the scene as well as in the geometry data above, since regions could be computed
    // and yet not be drawn.
    int regions = 0;
    for (QGraphicsItem *item : document->motorScene()->items())
        if (dynamic_cast<Subdomain *>(item))
            ++regions;
    QVERIFY(regions > 100);
    QCOMPARE(window.statusBar()->currentMessage(), QStringLiteral("File loaded"));
    QCOMPARE(window.windowTitle(), QStringLiteral("example - Kestrix Design Studio"));
    // The temporary settings object lives until the end of the full expression, so the reference
    // handed over is valid during the call.
    QCOMPARE(MainWindow::readRecentFiles(*std::make_unique<QSettings>()), QStringList{exampleProjectPath()});
}

void TestMainWindow::refusesAFileItCannotRead()
{
    const QString path = m_dir.filePath(QStringLiteral("broken.kst"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a project");
    file.close();
    MainWindow window;
    Answers answers{QMessageBox::Ok};
    // The expected message has to be announced before the load that logs it. If the message does
    // not come, the case fails.
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("is not a file of")));
    QVERIFY(!window.loadFile(path));
    QVERIFY(window.mdiArea()->subWindowList().isEmpty());
    QVERIFY(!window.activeMdiWindow());
    // A refused file must leave no trace: it enters neither the document area nor the list of
    // recent files.
    QVERIFY(settingsArray(QStringLiteral("RecentFileList")).isEmpty());
    QVERIFY(!Form(window).actionSave->isEnabled());
}

void TestMainWindow::openingAnOpenFileActivatesIt()
{
    const QString a = copyExample(QStringLiteral("a.kst"));
    const QString b = copyExample(QStringLiteral("b.kst"));
    MainWindow window;
    window.show();
    QVERIFY(showActive(window));
    QVERIFY(window.loadFile(a));
    QVERIFY(window.loadFile(b));
    QCOMPARE(window.activeMdiWindow()->currentFileBaseName(), QStringLiteral("b"));
    // The same file again, even asked read-only: its window comes forward as it was.
    QVERIFY(window.loadFile(m_dir.filePath(QStringLiteral("./a.kst")), true));
    // The path with "./" in it names the same file as a.kst, so files are compared as files and
    // not as text. A third window here would mean the comparison failed.
    QCOMPARE(window.mdiArea()->subWindowList().size(), 2);
    QCOMPARE(window.activeMdiWindow()->currentFileBaseName(), QStringLiteral("a"));
    // The request for viewing only is not applied to a window that is already open for editing.
    QVERIFY(!window.activeMdiWindow()->document()->isReadonly());
    // findMdiWindow() gives the frame in the document area, and the document window is the widget
    // inside it.
    QCOMPARE(window.findMdiWindow(b)->widget()->windowTitle(), QStringLiteral("[*]b"));
    QVERIFY(!window.findMdiWindow(m_dir.filePath(QStringLiteral("c.kst"))));
}

// A title is the base name or the slave title, then the marks in the order view only, simulation
// data, mesh modified, with no blanks between them, then the program's name and a suffix for the
// run mode. Mode 0 adds no suffix, 1 adds "(MATLAB)" and 2 adds "(standalone)".
void TestMainWindow::windowTitle_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("readonly");
    QTest::addColumn<bool>("simulationData");
    QTest::addColumn<bool>("meshModified");
    QTest::addColumn<int>("runMode");
    QTest::addColumn<QString>("slaveTitle");
    QTest::addColumn<QString>("title");

    QTest::newRow("no document") << "" << false << false << false << 0 << "" << "Kestrix Design Studio";
    QTest::newRow("no document, MATLAB") << "" << false << false << false << 1 << ""
                                         << "Kestrix Design Studio (MATLAB)";
    QTest::newRow("no document, the suite") << "" << false << false << false << 2 << ""
                                            << "Kestrix Design Studio (standalone)";
    QTest::newRow("project") << "motor_a.kst" << false << false << false << 0 << ""
                             << "motor_a - Kestrix Design Studio";
    QTest::newRow("view only") << "motor_a.kst" << true << false << false << 0 << ""
                               << "motor_a [view only] - Kestrix Design Studio";
    QTest::newRow("simulation data") << "motor_a.kst" << false << true << false << 0 << ""
                                     << "motor_a [with simulation data] - Kestrix Design Studio";
    QTest::newRow("mesh modified") << "motor_a.kst" << false << false << true << 0 << ""
                                   << "motor_a [mesh modified] - Kestrix Design Studio";
    QTest::newRow("all three") << "motor_a.kst" << true << true << true << 0 << ""
                               << "motor_a [view only][with simulation data][mesh modified] - Kestrix Design Studio";
    QTest::newRow("read-only with data under MATLAB")
        << "motor_a.kst" << true << true << false << 1 << ""
        << "motor_a [view only][with simulation data] - Kestrix Design Studio (MATLAB)";
    // Only the last suffix is cut off, so motor.v2.kst is shown as motor.v2.
    QTest::newRow("two dots in the name") << "motor.v2.kst" << false << false << false << 2 << ""
                                          << "motor.v2 - Kestrix Design Studio (standalone)";
    // In slave mode the parent's name stands for the document; the stored
    // data belongs to the parent then.
    QTest::newRow("slave") << "motor_a.kst" << true << true << false << 2 << "Motor 1"
                           << "Motor 1 [view only] - Kestrix Design Studio (standalone)";
    // This row has the document editable and its mesh modified, so the mesh mark stays in slave
    // mode while the mark for simulation data in the row above does not.
    QTest::newRow("slave editing") << "motor_a.kst" << false << false << true << 1 << "Motor 1"
                                   << "Motor 1 [mesh modified] - Kestrix Design Studio (MATLAB)";
}

void TestMainWindow::windowTitle()
{
    QFETCH(QString, file);
    QFETCH(bool, readonly);
    QFETCH(bool, simulationData);
    QFETCH(bool, meshModified);
    QFETCH(int, runMode);
    QFETCH(QString, slaveTitle);
    QFETCH(QString, title);
    // Set before the window is made, so that its first title already has the right run mode.
    qobject_cast<Application *>(QCoreApplication::instance())->parentProcess = runMode;

    MainWindow window;
    if (!slaveTitle.isEmpty())
        enterSlaveMode(window, slaveTitle);
    if (!file.isEmpty()) {
        const QString path = copyExample(file);
        QVERIFY(window.loadFile(path, readonly));
        Document *document = window.activeMdiWindow()->document();
        document->setSlave(!slaveTitle.isEmpty());
        if (simulationData) {
            // The file's content is plain text and no real MAT file. It is enough for the document
            // to hold data, as the call below has to succeed with it.
            const QString data = m_dir.filePath(QStringLiteral("data.mat"));
            QFile out(data);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write("simulation results");
            out.close();
            QVERIFY(document->exchangeFileToDataMA(data));
        }
        document->setMeshModified(meshModified);
    }
    // Both the slave fields and the document's flags are in place by now, so one refresh gives the
    // final title.
    refresh(window);
    QCOMPARE(window.windowTitle(), title);
}

void TestMainWindow::withoutDocumentWindow()
{
    MainWindow window;
    const Form form(window);
    const Form *ui = &form;
    QCOMPARE(window.statusBar()->currentMessage(), QStringLiteral("Ready"));
    // These actions need a document. Save is in this list and also in the list of visible actions
    // below: without a document it is shown but disabled, while slave mode hides it.
    for (QAction *action : {ui->actionSave, ui->actionSaveAs, ui->actionExportToDXF, ui->actionExportToMAT,
                            ui->actionZoomIn, ui->actionZoomOut, ui->actionZoomFit, ui->actionClose,
                            ui->actionCloseAll, ui->actionUndo, ui->actionRedo})
        QVERIFY2(!action->isEnabled(), qPrintable(action->objectName()));
    QVERIFY(!ui->actionZoomFit->isChecked());
    for (QAction *action : {ui->actionNew, ui->actionOpen, ui->actionRecentFiles, ui->actionSave})
        QVERIFY2(action->isVisible(), qPrintable(action->objectName()));
    // No recent files yet: the submenu is disabled.
    QVERIFY(!ui->actionRecentFiles->isEnabled());
    // The window is never shown in this case, so isVisible() would be false for anything in it.
    // isVisibleTo() tells whether the menu bar would appear with the window.
    QVERIFY(ui->menuBar->isVisibleTo(&window));
    QCOMPARE(window.windowTitle(), QStringLiteral("Kestrix Design Studio"));
    // The slots that need a document do nothing without one.
    ui->actionUndo->trigger();
    ui->actionZoomIn->trigger();
    ui->actionSave->trigger();
    QVERIFY(window.mdiArea()->subWindowList().isEmpty());
    // The Undo and Redo buttons open their histories.
    auto *undoButton = qobject_cast<QToolButton *>(ui->mainToolBar->widgetForAction(ui->actionUndo));
    QVERIFY(undoButton);
    // With this popup mode a click on the button runs the action, and only the arrow beside it
    // opens the history.
    QCOMPARE(undoButton->popupMode(), QToolButton::MenuButtonPopup);
    QVERIFY(qobject_cast<CommandUndoStackView *>(ui->actionUndo->menu()));
    QVERIFY(qobject_cast<CommandRedoStackView *>(ui->actionRedo->menu()));
}

void TestMainWindow::documentStatesEnableActions()
{
    MainWindow window;
    window.show();
    QVERIFY(showActive(window));
    const Form form(window);
    const Form *ui = &form;
    QVERIFY(window.loadFile(copyExample(QStringLiteral("states.kst"))));
    Document *document = window.activeMdiWindow()->document();
    QVERIFY(ui->actionSave->isEnabled());
    QVERIFY(ui->actionSaveAs->isEnabled());
    QVERIFY(ui->actionClose->isEnabled());
    QVERIFY(ui->actionCloseAll->isEnabled());
    QVERIFY(!ui->actionUndo->isEnabled());
    // The zoom actions follow the motor page.
    PageViewer *page = window.activeMdiWindow()->currentPage();
    QVERIFY(page);
    // Compared with the page and not with a fixed value, since what can be zoomed depends on the
    // size the window got.
    QCOMPARE(ui->actionZoomIn->isEnabled(), page->canZoomIn());
    QCOMPARE(ui->actionZoomFit->isChecked(), page->isZoomAutoFit());
    // Automatic fitting is tried in both directions: first the page changes and the action has to
    // follow, then the action is triggered and the page has to follow.
    page->setZoomAutoFit(!page->isZoomAutoFit());
    QCOMPARE(ui->actionZoomFit->isChecked(), page->isZoomAutoFit());
    ui->actionZoomFit->trigger();
    QCOMPARE(page->isZoomAutoFit(), ui->actionZoomFit->isChecked());
    // New projects and imports always.
    QVERIFY(ui->actionNew->isEnabled());
    QVERIFY(ui->actionImportFromMAT->isEnabled());
    // The DXF export on the motor page, the MAT export on the winding and
    // mesh pages.
    QVERIFY(ui->actionExportToDXF->isEnabled());
    QVERIFY(!ui->actionExportToMAT->isEnabled());
    document->setMode(Document::Mode::Winding);
    QVERIFY(!ui->actionExportToDXF->isEnabled());
    QVERIFY(ui->actionExportToMAT->isEnabled());
    // The stator page offers neither export, so the two actions are not simply opposites of each
    // other.
    document->setMode(Document::Mode::GeometryStator);
    QVERIFY(!ui->actionExportToDXF->isEnabled());
    QVERIFY(!ui->actionExportToMAT->isEnabled());
    document->setMode(Document::Mode::GeometryMotor);
    QVERIFY(ui->actionExportToDXF->isEnabled());

    const double length = document->laminationLength();
    // The step goes through the document's history, which is what enables Undo. A plain setter is
    // not used here, because the tooltip checked below comes from the text of the step.
    QVERIFY(document->pushSetProperty(QStringLiteral("laminationLength"), 120.0));
    QVERIFY(ui->actionUndo->isEnabled());
    QVERIFY(!ui->actionRedo->isEnabled());
    QCOMPARE(ui->actionUndo->toolTip(), QStringLiteral("Set motor.laminationLength to '120'"));
    ui->actionUndo->trigger();
    QCOMPARE(document->laminationLength(), length);
    QVERIFY(ui->actionRedo->isEnabled());
    // After the undo the same text stands at Redo, since it is the same step seen from the other
    // side.
    QCOMPARE(ui->actionRedo->toolTip(), QStringLiteral("Set motor.laminationLength to '120'"));
    ui->actionRedo->trigger();
    QCOMPARE(document->laminationLength(), 120.0);

    // Simulation data outside slave mode: the unlock banner, which drops the
    // data when the user agrees.
    const QString data = m_dir.filePath(QStringLiteral("results.mat"));
    QFile out(data);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write("results");
    out.close();
    QVERIFY(document->exchangeFileToDataMA(data));
    QVERIFY(window.m_unlockWidgetAction->isVisible());
    {
        // The click of the banner's link is sent as a signal. Answered No, the data has to stay,
        // so the next block can ask again with the same data.
        Answers answers{QMessageBox::No};
        Q_EMIT window.m_unlockWidget->unlockClicked();
        QCOMPARE(answers.asked.size(), 1);
        QVERIFY(document->hasSimulationData());
    }
    {
        Answers answers{QMessageBox::Yes};
        Q_EMIT window.m_unlockWidget->unlockClicked();
        QVERIFY(!document->hasSimulationData());
    }
    QVERIFY(!window.m_unlockWidgetAction->isVisible());
    QVERIFY(!window.windowTitle().contains(QStringLiteral("simulation data")));

    // A project opened for viewing: no new, open or recent files.
    QVERIFY(window.loadFile(copyExample(QStringLiteral("viewed.kst")), true));
    // The project opened for viewing is the active one now, and the actions go by the active
    // document, not by the first one opened.
    QVERIFY(!ui->actionRecentFiles->isVisible());
    QVERIFY(!ui->actionOpen->isVisible());
    // Activating the first project again has to bring the hidden actions back without a refresh by
    // hand.
    window.mdiArea()->setActiveSubWindow(window.findMdiWindow(m_dir.filePath(QStringLiteral("states.kst"))));
    QCOMPARE(window.activeMdiWindow()->document(), document);
    QVERIFY(ui->actionRecentFiles->isVisible());

    // Read-only: no new or open, no saving, no history steps.
    document->setReadonly(true);
    for (QAction *action : {ui->actionNew, ui->actionOpen, ui->actionRecentFiles})
        QVERIFY2(!action->isVisible(), qPrintable(action->objectName()));
    QVERIFY(!ui->actionSave->isEnabled());
    QVERIFY(!ui->actionSaveAs->isEnabled());
    QVERIFY(!ui->actionUndo->isEnabled());
    // These belong to slave mode, so a read-only project alone must not bring them out.
    QVERIFY(!window.m_applyAndCloseAction->isVisible());
    QVERIFY(!window.m_lockWidgetAction->isVisible());
    // The steps above have changed the project. Without the mark nothing would have to be asked
    // when the window goes.
    document->setModified(false);
}

void TestMainWindow::busyGenerationDisablesActions()
{
    MainWindow window;
    const Form form(window);
    const Form *ui = &form;
    QVERIFY(window.loadFile(copyExample(QStringLiteral("busy.kst"))));
    Document *document = window.activeMdiWindow()->document();
    QVERIFY(document->pushSetProperty(QStringLiteral("statorNumberSlots"), 24));
    // The undone step leaves something to redo, so that Redo is enabled before the generation and
    // its loss during it can be seen.
    document->undo();
    QVERIFY(ui->actionRedo->isEnabled());
    QMap<QString, bool> enabled;
    // The states have to be noted while the signal is delivered, because the generation is already
    // over when generateMotorGeometry() returns.
    connect(document, &Document::generateMotorGeometryStarted, this, [&] {
        for (QAction *action : {ui->actionSave, ui->actionSaveAs, ui->actionUndo, ui->actionRedo, ui->actionClose,
                                ui->actionCloseAll})
            enabled[action->objectName()] = action->isEnabled();
    });
    // The new slot count differs from the one the geometry was built with, so there is something
    // to generate.
    document->setStatorNumberSlots(30);
    QVERIFY(document->generateMotorGeometry());
    // Six entries show that the signal came. Without this check a missing signal would pass for
    // most names, because value() gives false for an unknown name.
    QCOMPARE(enabled.size(), 6);
    for (const char *name : {"actionSave", "actionSaveAs", "actionUndo", "actionRedo", "actionClose"})
        QVERIFY2(!enabled.value(QString::fromLatin1(name)), name);
    // Close All stays available during the generation, unlike Close, which concerns the busy
    // document itself.
    QVERIFY(enabled.value(QStringLiteral("actionCloseAll")));
    // Afterwards everything is back.
    QVERIFY(ui->actionSave->isEnabled());
    QVERIFY(ui->actionClose->isEnabled());
    document->setModified(false);
}

void TestMainWindow::slaveModeActions_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("readonly");
    QTest::addColumn<bool>("applyVisible");
    QTest::addColumn<bool>("lockVisible");
    QTest::addColumn<bool>("protectedVisible");
    QTest::newRow("view only") << "slave.kst" << true << false << true << false;
    QTest::newRow("editing") << "slave.kst" << false << true << false << false;
    // The protected project is read-only as well, but the lock banner gives way to the protected
    // one, so the two are never expected together.
    QTest::newRow("protected") << "slave.ksts" << true << false << false << true;
}

void TestMainWindow::slaveModeActions()
{
    QFETCH(QString, file);
    QFETCH(bool, readonly);
    QFETCH(bool, applyVisible);
    QFETCH(bool, lockVisible);
    QFETCH(bool, protectedVisible);
    const QString path = m_dir.filePath(file);
    // The suffix in the row decides how the file is made, so a row with .ksts gets a protected
    // project and any other the plain example.
    if (file.endsWith(QLatin1String(".ksts")))
        QVERIFY(writeProtectedExample(path));
    else
        QVERIFY(copyExampleProject(path));

    MainWindow window;
    const Form form(window);
    const Form *ui = &form;
    window.show();
    // The window is shown first, as the checks below use isVisible(). The slave fields come before
    // the load, which reads them to decide where the document goes.
    enterSlaveMode(window, QStringLiteral("Motor 1"));
    QVERIFY(window.loadFile(path, readonly));
    MdiWindow *embedded = window.activeMdiWindow();
    QVERIFY(embedded);
    // One document window in place of the document area.
    QVERIFY(!window.mdiArea()->isVisible());
    QVERIFY(window.mdiArea()->subWindowList().isEmpty());
    QCOMPARE(embedded->parentWidget(), window.centralWidget());
    // The window's slave fields and the document's flag are separate, and the actions depend on
    // both, so the refresh comes after this.
    embedded->document()->setSlave(true);
    refresh(window);

    QVERIFY(!ui->menuBar->isVisible());
    for (QAction *action : {ui->actionNew, ui->actionOpen, ui->actionRecentFiles, ui->actionSave, ui->actionSaveAs,
                            ui->actionExportToMAT, window.m_exportSeparator})
        QVERIFY2(!action->isVisible(), qPrintable(action->objectName()));
    QVERIFY(ui->actionExportToDXF->isVisible());
    QCOMPARE(window.m_applyAndCloseAction->isVisible(), applyVisible);
    // The separator goes by editing alone: it is expected in the one row that can apply changes
    // and absent in the two read-only rows.
    QCOMPARE(window.m_slaveSeparator->isVisible(), !readonly);
    QCOMPARE(window.m_lockWidgetAction->isVisible(), lockVisible);
    QCOMPARE(window.m_protectedWidgetAction->isVisible(), protectedVisible);
    QVERIFY(!window.m_unlockWidgetAction->isVisible());
    QVERIFY(window.m_applyAndCloseButton->isEnabled());
    // The blank after the name makes sure that the parent's title is used whole, and that it does
    // not merely begin a longer name.
    QVERIFY(window.windowTitle().startsWith(QStringLiteral("Motor 1 ")));

    // The embedded window gone, no document remains active.
    delete embedded;
    QVERIFY(!window.activeMdiWindow());
}

void TestMainWindow::protectedBannerLinkInSlaveMode()
{
    const QString path = m_dir.filePath(QStringLiteral("banner.ksts"));
    QVERIFY(writeProtectedExample(path));
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    enterSlaveMode(window, QStringLiteral("Motor 1"));
    QVERIFY(window.loadFile(path, true));
    auto *banner = window.findChild<ProtectedBanner *>();
    QVERIFY(banner);
    QVERIFY(banner->messageLabel()->text().contains(QStringLiteral("Kestrix-PM main window</span></a>")));
    // The signal stands for a click on the link in the label. The link closes the slave's window,
    // which returns the user to the parent.
    Q_EMIT banner->messageLabel()->linkActivated(QStringLiteral("Go back the Kestrix-PM main window"));
    QVERIFY(!window.isVisible());
}

void TestMainWindow::historyMenusFollowActiveDocument()
{
    MainWindow window;
    window.show();
    QVERIFY(showActive(window));
    const Form form(window);
    const Form *ui = &form;
    QVERIFY(window.loadFile(copyExample(QStringLiteral("one.kst"))));
    MdiWindow *one = window.activeMdiWindow();
    // Two steps here and none in the second project let the counts below tell which of the two
    // stacks a menu is showing.
    QVERIFY(one->document()->pushSetProperty(QStringLiteral("laminationLength"), 95.0));
    QVERIFY(one->document()->pushSetProperty(QStringLiteral("laminationLength"), 96.0));
    QVERIFY(window.loadFile(copyExample(QStringLiteral("two.kst"))));
    MdiWindow *two = window.activeMdiWindow();
    QVERIFY(two != one);

    auto *undoMenu = qobject_cast<CommandUndoStackView *>(ui->actionUndo->menu());
    // The menu object stays the same as documents change, and only the stack it shows is
    // exchanged.
    QCOMPARE(undoMenu->stack(), two->document()->undoStack());
    QCOMPARE(undoMenu->list()->count(), 0);
    QVERIFY(!ui->actionUndo->isEnabled());

    window.mdiArea()->setActiveSubWindow(window.findMdiWindow(one->currentFile()));
    QCOMPARE(window.activeMdiWindow(), one);
    QCOMPARE(undoMenu->stack(), one->document()->undoStack());
    QCOMPARE(undoMenu->list()->count(), 2);
    QVERIFY(ui->actionUndo->isEnabled());

    // An entry pressed in the history runs its steps as the document's own
    // undo and redo, not behind the document's back on its stack.
    Document *document = one->document();
    bool undoneAsHistoryStep = false;
    bool redoneAsHistoryStep = false;
    // The stack takes over the step and runs it at once. It is the third step of this project, so
    // the index is 3 before the entry is pressed.
    QVERIFY(document->pushUndoCommand(new WatchedStep(document, &undoneAsHistoryStep, &redoneAsHistoryStep)));
    QCOMPARE(undoMenu->list()->count(), 3);
    // Entry 0 is the latest step: pressing it takes the index from 3 to 2, so only the watched
    // step is undone.
    Q_EMIT undoMenu->list()->itemPressed(undoMenu->list()->item(0));
    // The index is awaited, so the menu may run the steps after the press has been handled.
    QTRY_COMPARE(document->undoStack()->index(), 2);
    QVERIFY(undoneAsHistoryStep);
    auto *redoMenu = qobject_cast<CommandRedoStackView *>(ui->actionRedo->menu());
    QTRY_COMPARE(redoMenu->list()->count(), 1);
    Q_EMIT redoMenu->list()->itemPressed(redoMenu->list()->item(0));
    QTRY_COMPARE(document->undoStack()->index(), 3);
    QVERIFY(redoneAsHistoryStep);
    one->document()->setModified(false);
    two->document()->setModified(false);
}

// A project read into a window whose history menus already show its (empty)
// stack, as when the studio starts with a project on the command line: the
// menus list the loaded steps at once.
void TestMainWindow::loadedHistoryIsListedAtOnce()
{
    const QString path = copyExample(QStringLiteral("history.kst"));
    {
        // A project saves its history with it. This block leaves a file holding two steps and lets
        // its document go before the file is read again.
        Document document;
        QVERIFY(document.load(path));
        QVERIFY(document.pushSetProperty(QStringLiteral("laminationLength"), 95.0));
        QVERIFY(document.pushSetProperty(QStringLiteral("laminationLength"), 96.0));
        QVERIFY(document.save(path, nullptr));
    }
    Document document;
    CommandUndoStackView undoMenu;
    CommandRedoStackView redoMenu;
    // The menus are given the stack before the load, while it is empty. Setting them afterwards
    // would list the steps in any case and show nothing about the update.
    undoMenu.setStack(document.undoStack());
    redoMenu.setStack(document.undoStack());
    QCOMPARE(undoMenu.list()->count(), 0);
    QVERIFY(document.load(path));
    // Both saved steps are listed as done, so the redo list stays empty.
    QCOMPARE(undoMenu.list()->count(), 2);
    QCOMPARE(redoMenu.list()->count(), 0);
}

// A project given by a relative name is remembered by its whole path, so that
// the list opens it from any folder.
void TestMainWindow::recentFilesKeepAbsolutePaths()
{
    const QString path = copyExample(QStringLiteral("work/relative.kst"));
    const QString before = QDir::currentPath();
    // The relative name below is resolved from here. The current folder belongs to the whole
    // process and other cases write pictures relative to it, so it is put back afterwards.
    QVERIFY(QDir::setCurrent(m_dir.path()));
    {
        MainWindow window;
        // The first entry is the program's name, as in argv, and is not taken for a project.
        window.processCommandLine(
            CommandLineOptions(QStringList{QStringLiteral("kestrix-studio"), QStringLiteral("work/relative.kst")}));
        QVERIFY(window.activeMdiWindow());
    }
    QVERIFY(QDir::setCurrent(before));
    QCOMPARE(settingsArray(QStringLiteral("RecentFileList")), QStringList{QDir::toNativeSeparators(path)});
}

void TestMainWindow::undoRedoShortcutsAndCut()
{
    MainWindow window;
    window.resize(1000, 700);
    window.show();
    QVERIFY(showActive(window));
    QVERIFY(window.loadFile(copyExample(QStringLiteral("keys.kst"))));
    MdiWindow *mdi = window.activeMdiWindow();
    Document *document = mdi->document();
    const double length = document->laminationLength();
    QVERIFY(document->pushSetProperty(QStringLiteral("laminationLength"), 90.0));

    // Ctrl+Z undoes, Ctrl+X redoes, from the pages.
    mdi->page(Document::Mode::GeometryMotor)->setFocus();
    QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(document->laminationLength(), length);
    QTest::keyClick(&window, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(document->laminationLength(), 90.0);

    // In a line edit Ctrl+X cuts, and redoes nothing.
    document->undo();
    // The undo leaves one step to redo. Were there none, a Ctrl+X that wrongly redid something
    // could not be told from one that only cut.
    QCOMPARE(document->undoStack()->index(), 0);
    QLineEdit *line = mdi->commandLine();
    line->setFocus();
    line->setText(QStringLiteral("console.log(1)"));
    line->selectAll();
    // Cleared so that the text found on the clipboard afterwards can only come from the cut.
    QApplication::clipboard()->clear();
    QTest::keyClick(line, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(line->text(), QString());
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("console.log(1)"));
    QCOMPARE(document->undoStack()->index(), 0);
    QCOMPARE(document->laminationLength(), length);
    document->setModified(false);
}

// A row gives the list as stored before, the file opened, the list the studio then shows and the
// list then stored. The last two differ where nothing is written.
void TestMainWindow::recentFiles_data()
{
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QString>("opened");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("written");

    const auto names = [](std::initializer_list<const char *> list) {
        QStringList out;
        for (const char *name : list)
            out << QString::fromLatin1(name);
        return out;
    };
    QTest::newRow("first file") << QStringList() << "a" << names({"a"}) << names({"a"});
    // The stored b, b, c becomes a, b, c: the new file goes first, and writing the list drops the
    // repeated b.
    QTest::newRow("same path twice shown once") << names({"b", "b", "c"}) << "a" << names({"a", "b", "c"})
                                                << names({"a", "b", "c"});
    QTest::newRow("second entry moves to the top") << names({"a", "b", "c"}) << "b" << names({"b", "a", "c"})
                                                   << names({"b", "a", "c"});
    // The file a is at the top already, so the stored a, a, b stays as it is, while reading it
    // leaves out the second a.
    QTest::newRow("first entry again writes nothing") << names({"a", "a", "b"}) << "a" << names({"a", "b"})
                                                      << names({"a", "a", "b"});
    // Ten entries are kept. With f11 at the front the list would have eleven, so f10 at the end
    // goes.
    QTest::newRow("eleventh file drops the oldest")
        << names({"f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10"}) << "f11"
        << names({"f11", "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9"})
        << names({"f11", "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9"});
    // Of twelve stored entries f11 and f12 are not read. Moving f2 to the front keeps the number
    // at ten, so f10 stays, unlike in the row above.
    QTest::newRow("only the first ten stored entries count")
        << names({"f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12"}) << "f2"
        << names({"f2", "f1", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10"})
        << names({"f2", "f1", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10"});
}

void TestMainWindow::recentFiles()
{
    QFETCH(QStringList, stored);
    QFETCH(QString, opened);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, written);
    // The rows use short names, and this makes them full paths in the temporary folder: a becomes
    // a.kst there.
    const auto paths = [this](const QStringList &list) {
        QStringList out;
        for (const QString &name : list)
            out << m_dir.filePath(name + QStringLiteral(".kst"));
        return out;
    };
    // Every named project exists and reads; opened ones are closed again, so
    // that opening reads the file.
    for (const QString &path : paths(stored + QStringList{opened}))
        if (!QFile::exists(path))
            QVERIFY(copyExampleProject(path));
    // Stored before the window is made, as if an earlier run had left the list.
    writeSettingsArray(paths(stored));

    MainWindow window;
    QVERIFY(window.loadFile(paths({opened}).first()));
    QSettings settings;
    QCOMPARE(MainWindow::readRecentFiles(settings), paths(expected));
    // Looks at the settings themselves, where the repeated entry of the fourth row is still found,
    // while the line above looks at what the studio makes of them.
    QCOMPARE(settingsArray(QStringLiteral("RecentFileList")), paths(written));
    QVERIFY(recentFilesAction(window)->isEnabled());
    window.activeMdiWindow()->document()->setModified(false);
}

void TestMainWindow::recentFilesMenu()
{
    const QString a = copyExample(QStringLiteral("recent/a.kst"));
    const QString b = copyExample(QStringLiteral("recent/b.kst"));
    writeSettingsArray({b, a, b});
    MainWindow window;
    QAction *recent = recentFilesAction(window);
    QVERIFY(recent->isEnabled());
    QMenu *menu = recent->menu();
    QVERIFY(menu);
    // The entries are filled in when the menu is about to show. Sending the signal does that
    // without opening a popup, which would wait for the user.
    QMetaObject::invokeMethod(menu, "aboutToShow");
    QStringList shown;
    QAction *entryOfA = nullptr;
    for (QAction *action : menu->actions()) {
        // The menu can hold entries that are not in use, so only the visible ones count as shown.
        if (!action->isVisible())
            continue;
        shown << action->text();
        if (action->data().toString() == a)
            entryOfA = action;
    }
    const QString folder = QFileInfo(a).path();
    // The stored b, a, b gives two entries, numbered in the order of first appearance, each with
    // the file's name and its folder.
    QCOMPARE(shown, (QStringList{QStringLiteral("&1 b.kst (%1)").arg(folder), QStringLiteral("&2 a.kst (%1)").arg(folder)}));
    QVERIFY(entryOfA);
    entryOfA->trigger();
    QCOMPARE(window.activeMdiWindow()->currentFile(), a);
    // Opening a moved it to the front and wrote the list, so the second b is gone from the
    // settings too.
    QCOMPARE(settingsArray(QStringLiteral("RecentFileList")), (QStringList{a, b}));
}

// The index counts the document entries from 0. The first nine have their digit as mnemonic, and
// the tenth has its number without one.
void TestMainWindow::windowMenu_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    QTest::newRow("first") << 0 << "&1 w1";
    QTest::newRow("ninth") << 8 << "&9 w9";
    QTest::newRow("tenth has no mnemonic") << 9 << "10 w10";
}

void TestMainWindow::windowMenu()
{
    QFETCH(int, index);
    QFETCH(QString, text);
    MainWindow window;
    window.show();
    QVERIFY(showActive(window));
    for (int i = 1; i <= 10; ++i)
        QVERIFY(window.loadFile(copyExample(QStringLiteral("w%1.kst").arg(i))));
    const Form form(window);
    const Form *ui = &form;
    // As with the recent files, the window list is made when the menu is about to show.
    QMetaObject::invokeMethod(ui->menuWindow, "aboutToShow");
    const QList<QAction *> actions = ui->menuWindow->actions();
    // Close, Close All and a separator come first, then one entry for each of the ten windows.
    // That is why the entry for a row is at 3 plus its index.
    QCOMPARE(actions.size(), 3 + 10);
    QCOMPARE(actions.at(0), ui->actionClose);
    QCOMPARE(actions.at(1), ui->actionCloseAll);
    QVERIFY(actions.at(2)->isSeparator());
    QAction *entry = actions.at(3 + index);
    QCOMPARE(entry->text(), text);
    QVERIFY(entry->shortcut().isEmpty());
    QVERIFY(entry->isCheckable());
    // The last opened window is the active one.
    QCOMPARE(entry->isChecked(), index == 9);
    entry->trigger();
    // The name follows the first blank: "&9 w9" gives w9 and "10 w10" gives w10.
    QCOMPARE(window.activeMdiWindow()->currentFileBaseName(), text.mid(text.indexOf(QLatin1Char(' ')) + 1));
    // The list is made anew here, so the entry is fetched again from the menu and the earlier
    // pointer is not used.
    QMetaObject::invokeMethod(ui->menuWindow, "aboutToShow");
    QVERIFY(ui->menuWindow->actions().at(3 + index)->isChecked());
}

// One usable file is enough for the drop to be accepted. The others are passed over, so a.txt with
// d4.kst opens only d4.
void TestMainWindow::dragAndDrop_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QStringList>("opened");
    QTest::newRow("text files only") << QStringList{"notes.txt", "readme.txt"} << false << QStringList();
    QTest::newRow("project") << QStringList{"d1.kst"} << true << QStringList{"d1"};
    QTest::newRow("protected project, suffix in capitals") << QStringList{"d2.KSTS"} << true << QStringList{"d2"};
    QTest::newRow("older project") << QStringList{"d3.mtl"} << true << QStringList{"d3"};
    QTest::newRow("project among text files") << QStringList{"a.txt", "d4.kst"} << true << QStringList{"d4"};
    QTest::newRow("two projects, in order") << QStringList{"d5.kst", "d6.kst"} << true << QStringList{"d5", "d6"};
    QTest::newRow("no file at all") << QStringList() << false << QStringList();
    QTest::newRow("MAT file in capitals is imported") << QStringList{"sim.MAT"} << true << QStringList{"sim"};
    QTest::newRow("project and MAT file together")
        << QStringList{"d7.kst", "sim2.mat"} << true << QStringList{"d7", "sim2"};
}

void TestMainWindow::dragAndDrop()
{
    QFETCH(QStringList, files);
    QFETCH(bool, accepted);
    QFETCH(QStringList, opened);
    QStringList paths;
    for (const QString &name : files) {
        const QString path = m_dir.filePath(name);
        // The suffix is compared in small letters, as in the rows with d2.KSTS and sim.MAT, so
        // those files are written with the right content too.
        const QString suffix = QFileInfo(name).suffix().toLower();
        if (suffix == QLatin1String("ksts"))
            QVERIFY(writeProtectedExample(path));
        else if (suffix == QLatin1String("kst") || suffix == QLatin1String("mtl"))
            QVERIFY(copyExampleProject(path));
        else if (suffix == QLatin1String("mat"))
            QVERIFY(writeLegacyProject(path));
        else
            QFile(path).open(QIODevice::WriteOnly);
        paths << path;
    }
    MainWindow window;
    QVERIFY(window.acceptDrops());
    QMimeData mime;
    // The row without files carries plain text, which is a drag the window has to refuse although
    // it is not empty.
    if (!paths.isEmpty())
        mime.setUrls(urlsOf(paths));
    else
        mime.setText(QStringLiteral("some text"));

    // The events are sent straight to the window, with no real drag. They only point to the mime
    // data, which therefore has to live as long as they do.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    QCOMPARE(enter.isAccepted(), accepted);
    QDragMoveEvent move(QPoint(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &move);
    QCOMPARE(move.isAccepted(), accepted);
    // After a refused drag no drop would follow on a real desktop, so these rows end here.
    if (!accepted)
        return;
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &drop);
    // A MAT file is read by the import helper while the studio goes on.
    auto names = [&window] {
        QStringList list;
        // Creation order keeps the names in the order of the drop, whichever window is active at
        // the time.
        for (QMdiSubWindow *sub : window.mdiArea()->subWindowList(QMdiArea::CreationOrder)) {
            auto *document = qobject_cast<MdiWindow *>(sub->widget());
            // A window whose import is still running gets a placeholder name, so the comparison
            // below cannot succeed before the import is over.
            list << (document->isImporting() ? QStringLiteral("(importing)") : document->currentFileBaseName());
        }
        return list;
    };
    // The macro calls names() again on each try. Without MAT files the first try can already
    // succeed, and the long limit is for the import helper.
    QTRY_COMPARE_WITH_TIMEOUT(names(), opened, 60000);
}

void TestMainWindow::closingAsksAndCancelKeepsStudioOpen()
{
    const QString path = copyExample(QStringLiteral("closing.kst"));
    // The bytes are kept before anything is changed, to show that a cancelled close has not saved
    // the project.
    const QByteArray before = [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(window.loadFile(path));
    QVERIFY(window.loadFile(copyExample(QStringLiteral("untouched.kst"))));
    MdiWindow *modified = qobject_cast<MdiWindow *>(window.findMdiWindow(path)->widget());
    QVERIFY(modified->document()->pushSetProperty(QStringLiteral("statorOuterDiameter"), 310.0));
    // Loading has written the recent files. With the settings empty again, a key found after the
    // cancelled close would mean that the close had stored its state too early.
    QSettings().clear();

    {
        Answers answers{QMessageBox::Cancel};
        QVERIFY(!window.close());
        // Two projects are open but only one is changed, so one question is expected.
        QCOMPARE(answers.asked.size(), 1);
        QVERIFY(answers.asked.first().contains(QStringLiteral("'closing' has been modified.")));
    }
    QVERIFY(window.isVisible());
    QVERIFY(window.findMdiWindow(path));
    QVERIFY(QSettings().allKeys().isEmpty());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);

    {
        // Discard lets the close through. Only a close that is carried out stores the window's
        // geometry, its state and the switch for applying changes.
        Answers answers{QMessageBox::Discard};
        QVERIFY(window.close());
    }
    QVERIFY(!window.isVisible());
    QSettings settings;
    QVERIFY(!settings.value(QStringLiteral("Settings/MainWindowGeometry")).toByteArray().isEmpty());
    QVERIFY(settings.contains(QStringLiteral("Settings/MainWindowState")));
    QVERIFY(settings.contains(QStringLiteral("Settings/RightAwayApplyChangesGeometry")));
}

void TestMainWindow::settingsRestored()
{
    // Declared outside the block, since the first window is gone when the second is compared with
    // it.
    QRect geometry;
    {
        MainWindow window;
        // Without stored geometry: the first-start place on the screen
        // (its sizes are tried in tst_pagelayout).
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        QCOMPARE(window.geometry(), MainWindow::firstStartGeometry(available));
        window.setGeometry(100, 120, 700, 500);
        window.setRightAwayApplyChangesGeometry(true);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Read back after the window is on the screen, because a window manager may not grant the
        // geometry asked for.
        geometry = window.geometry();
        QVERIFY(window.close());
    }
    MainWindow again;
    // Only the size is compared, as the position can be shifted by the window manager or its
    // frame.
    QCOMPARE(again.size(), geometry.size());
    QVERIFY(again.rightAwayApplyChangesGeometry());
}

void TestMainWindow::manualOpenedFromHelp()
{
    const QString path = MainWindow::manualPath();
    QCOMPARE(path, QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../manual.pdf")));
    // The path is built with a step up from the program's folder. It is cleaned because the user
    // gets to read it in messages.
    QVERIFY(!path.contains(QLatin1String("..")));
    QVERIFY2(QFile::exists(path), qPrintable(path));
    QVERIFY(pdfPageCount(path) >= 5);

    MainWindow window;
    QStringList opened;
    // Replaces the desktop's opener, so that no viewer starts and the path handed over can be
    // compared.
    Platform::setOpenHandler([&opened](const QString &file) {
        opened << file;
        return true;
    });
    Answers answers{QMessageBox::Ok};
    Form(window).actionHelp->trigger();
    QCOMPARE(opened, QStringList{path});
    QVERIFY(answers.asked.isEmpty());

    // A desktop that refuses the file: the user is told, and told what is
    // missing when no opener is installed.
    Platform::setOpenHandler([](const QString &) { return false; });
    QTemporaryDir emptyPath;
    const QByteArray oldPath = qgetenv("PATH");
    // With an empty folder as PATH no opener can be found, which adds the sentence about the
    // missing program to the message. The old value returns right after the one call that needs
    // this.
    qputenv("PATH", QFile::encodeName(emptyPath.path()));
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("Can't open url file://")));
    Form(window).actionHelp->trigger();
    qputenv("PATH", oldPath);
    // The same Answers object was still empty after the first opening, so this one text belongs to
    // the refused opening.
    QCOMPARE(answers.asked.size(), 1);
    QCOMPARE(answers.asked.first(),
             QStringLiteral("<b>Can't open url %1</b><br>No program to show PDF files was found. The user manual is "
                            "the file %2.<br>xdg-open is not installed (Debian package xdg-utils).")
                 .arg(QUrl::fromLocalFile(path).toString(), path));
    QCOMPARE(Form(window).actionHelp->shortcut(), QKeySequence(Qt::Key_F1));
}

// The desktop's opener starts but finds nothing to show the manual with (no
// PDF viewer installed): the studio says so in plain words, and where the
// manual is.
void TestMainWindow::manualNothingOpensIt()
{
    const QString path = MainWindow::manualPath();
    // While this object exists the desktop's opener is one that starts and then fails, so the
    // studio learns of it only after the start.
    NothingOpensIt opener;
    QVERIFY(opener.isValid());

    MainWindow window;
    Answers answers{QMessageBox::Ok};
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("Can't open url file://")));
    Form(window).actionHelp->trigger();
    // The message comes when the opener has ended, not during the trigger, so it is awaited. It
    // lacks the sentence about installing xdg-open, because an opener was found here.
    QTRY_COMPARE_WITH_TIMEOUT(answers.asked.size(), 1, 20000);
    QCOMPARE(answers.asked.first(), QStringLiteral("<b>Can't open url %1</b><br>No program to show PDF files was "
                                                   "found. The user manual is the file %2.")
                                        .arg(QUrl::fromLocalFile(path).toString(), path));
}

void TestMainWindow::aboutBox()
{
    MainWindow window;
    Answers answers{QMessageBox::Ok};
    Form(window).actionAbout->trigger();
    QCOMPARE(answers.asked.size(), 1);
    QVERIFY(answers.asked.first().contains(QStringLiteral("<b>Kestrix Design Studio</b>")));
    QVERIFY(answers.asked.first().contains(QStringLiteral("GNU General Public License")));
}

void TestMainWindow::rightAwaySwitch()
{
    MainWindow window;
    QSignalSpy spy(&window, &MainWindow::rightAwayApplyChangesGeometryChanged);
    // The switch is off by default, which relies on init() having cleared the settings.
    QVERIFY(!window.rightAwayApplyChangesGeometry());
    window.setRightAwayApplyChangesGeometry(false);
    QCOMPARE(spy.count(), 0);
    // Changed through the workspace, which reaches the same switch, so the window has to send its
    // signal for this way too.
    Workspace::instance()->setRightAwayApplyChangesGeometry(true);
    QCOMPARE(spy.count(), 1);
    QVERIFY(window.rightAwayApplyChangesGeometry());
}

void TestMainWindow::workspaceReachesTheActiveDocument()
{
    // Holds only if the windows of the earlier cases are gone, which is why the cases keep theirs
    // as local objects.
    QVERIFY(!mainWindow());
    QVERIFY(!Workspace::instance());
    QVERIFY(!Workspace::window());
    {
        MainWindow window;
        QCOMPARE(Workspace::window(), &window);
        QVERIFY(!window.isSlave());
        QVERIFY(!window.activeMdiWindow());
        QVERIFY(!Workspace::instance()->activeDocumentWindow());
        QCOMPARE(Workspace::instance()->activeDocumentBaseName(), QString());

        window.show();
        QVERIFY(window.loadFile(buildAssetsDirectory() + QStringLiteral("/examples/example.kst")));
        QMdiSubWindow *sub = window.mdiArea()->subWindowList().first();
        // Set explicitly, so the check does not depend on the window system activating the studio.
        window.mdiArea()->setActiveSubWindow(sub);
        QCOMPARE(window.activeMdiWindow(), qobject_cast<MdiWindow *>(sub->widget()));
        QCOMPARE(Workspace::instance()->activeDocumentWindow(), sub->widget());
        QCOMPARE(Workspace::instance()->activeDocumentBaseName(), QStringLiteral("example"));

        // Closed, the window is no longer reported.
        sub->close();
        // A closed document window is deleted later, from the event loop. No loop runs here, so
        // the pending deletions are carried out by hand before the list is read.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(window.mdiArea()->subWindowList().isEmpty());
        QVERIFY(!window.activeMdiWindow());
    }
    QVERIFY(!Workspace::instance());
}

void TestMainWindow::rightAwaySwitchSignalsChangesOnly()
{
    MainWindow window;
    window.setRightAwayApplyChangesGeometry(false);
    QSignalSpy spy(&window, &MainWindow::rightAwayApplyChangesGeometryChanged);
    window.setRightAwayApplyChangesGeometry(false);
    QCOMPARE(spy.count(), 0);
    window.setRightAwayApplyChangesGeometry(true);
    // The second call sets the value already in force and must not signal, so the count stays at
    // 1.
    window.setRightAwayApplyChangesGeometry(true);
    QCOMPARE(spy.count(), 1);
    QVERIFY(Workspace::instance()->rightAwayApplyChangesGeometry());
    window.setRightAwayApplyChangesGeometry(false);
}

void TestMainWindow::slaveWindowIsGuarded()
{
    MainWindow window;
    auto *embedded = new MdiWindow(&window);
    // Handing over the window is enough to make the studio a slave, without a title or a command
    // line.
    window.setSlaveWindow(embedded);
    QVERIFY(window.isSlave());
    QCOMPARE(window.activeMdiWindow(), embedded);
    QCOMPARE(Workspace::instance()->activeDocumentWindow(), embedded);
    // The studio must not keep a pointer to the deleted window.
    delete embedded;
    QVERIFY(!window.activeMdiWindow());
}

void TestMainWindow::baseNameKeepsInnerDots()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rotor.v2.final.kst"));
    QVERIFY(QFile::copy(buildAssetsDirectory() + QStringLiteral("/examples/example.kst"), path));
    // A document window works without a main window, so the name is tested here on its own.
    MdiWindow window;
    QVERIFY(window.loadFile(path));
    // Only the last suffix goes: rotor.v2.final.kst keeps both inner parts.
    QCOMPARE(window.currentFileBaseName(), QStringLiteral("rotor.v2.final"));
}

// Pictures of the studio with the example project on each of its pages and
// with a protected project, for the eye.
void TestMainWindow::picturesOfThePages()
{
    // The pictures go to the folder the test is started in, not to the temporary one, so they
    // remain after the run.
    QDir().mkpath(QStringLiteral("pictures"));
    // Run under a real X server too: no box may wait for a click.
    Answers answers{QMessageBox::Ok};
    MainWindow window;
    window.resize(1400, 900);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The project as a user keeps it: saved after the winding's deferred
    // results were computed, and opened again.
    const QString project = copyExample(QStringLiteral("example.kst"));
    QVERIFY(window.loadFile(project));
    const Winding *loadedWinding = window.activeMdiWindow()->document()->winding();
    // The result computed later has to be in the document before it is saved, or the saved project
    // would lack it. The winding belongs to the document and must not be used after the window is
    // closed below.
    QTRY_VERIFY_WITH_TIMEOUT(!loadedWinding->isEndInductanceScheduled(), 30000);
    QVERIFY(window.activeMdiWindow()->saveFile(project));
    QVERIFY(window.findMdiWindow(project)->close());
    // The closed window has to be really gone, or loading the same path would bring the old window
    // forward and not read the file.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(window.mdiArea()->subWindowList().isEmpty());
    // The pointer away from the pages, so that no hint lines cross them.
    QCursor::setPos(window.geometry().bottomRight() + QPoint(40, 40));
    QVERIFY(window.loadFile(project));
    MdiWindow *mdi = window.activeMdiWindow();
    // In the order of the values of Document::Mode, which the loop below makes from its counter. A
    // page added or moved there needs the same change here and in the count of 5.
    const char *names[] = {"motor", "stator", "rotor", "winding", "mesh"};
    for (int mode = 0; mode < 5; ++mode) {
        mdi->document()->setMode(Document::Mode(mode));
        // Waits for the page to finish before the picture is taken, so a half-built page is not
        // saved.
        QVERIFY(pageSettled(&window, mdi->document()));
        const QImage picture = window.grab().toImage();
        QVERIFY(!picture.isNull());
        QVERIFY(picture.save(QStringLiteral("pictures/studio_%1_%2.png").arg(mode).arg(QLatin1String(names[mode]))));
    }
    mdi->document()->setMode(Document::Mode::GeometryMotor);
    mdi->document()->setModified(false);

    const QString secret = m_dir.filePath(QStringLiteral("secret.ksts"));
    QVERIFY(writeProtectedExample(secret));
    QVERIFY(window.loadFile(secret));
    QVERIFY(pageSettled(&window, window.activeMdiWindow()->document()));
    QVERIFY(window.grab().toImage().save(QStringLiteral("pictures/studio_protected.png")));
}

void TestMainWindow::newProjectFromTheMenu()
{
    MainWindow window;
    window.show();
    QVERIFY(showActive(window));
    const Form form(window);
    QVERIFY(form.actionNew->isEnabled());
    form.actionNew->trigger();
    form.actionNew->trigger();
    const QList<QMdiSubWindow *> subs = window.mdiArea()->subWindowList(QMdiArea::CreationOrder);
    QCOMPARE(subs.size(), 2);
    const QString first = qobject_cast<MdiWindow *>(subs.at(0)->widget())->currentFileBaseName();
    // The prefix "new_motor_" has ten characters, so the rest is the number. It is read and not
    // expected to be 1, because the check needs only two consecutive numbers, such as 3 and 4.
    const int number = first.mid(10).toInt();
    QCOMPARE(first, QStringLiteral("new_motor_%1").arg(number));
    MdiWindow *active = window.activeMdiWindow();
    // The project made last is the active one.
    QCOMPARE(active, qobject_cast<MdiWindow *>(subs.at(1)->widget()));
    QCOMPARE(active->currentFileBaseName(), QStringLiteral("new_motor_%1").arg(number + 1));
    QCOMPARE(window.windowTitle(), QStringLiteral("new_motor_%1 - Kestrix Design Studio").arg(number + 1));
    QVERIFY(form.actionSave->isEnabled());
    QVERIFY(form.actionExportToDXF->isEnabled());
    // Nothing is in the recent list before a new project is saved.
    QVERIFY(settingsArray(QStringLiteral("RecentFileList")).isEmpty());
}

// File > Import from Ostrand-PM: the dialog starts in the suite's folder, the
// folder is remembered, the project opens untitled and enters the recent list
// only once it has been saved.
void TestMainWindow::importThroughTheMenu()
{
    const QString folder = m_dir.filePath(QStringLiteral("ostrand"));
    QVERIFY(QDir().mkpath(folder));
    // The suffix is in capitals, as in the filter of the dialog.
    const QString mat = folder + QStringLiteral("/sim.MAT");
    QVERIFY(writeLegacyProject(mat));
    // Stands for an installed suite. With no import folder remembered yet, the dialog has to start
    // at this path.
    QSettings(QCoreApplication::organizationName(), QStringLiteral("Kestrix-PM"))
        .setValue(QStringLiteral("RootPath"), m_dir.path());

    MainWindow window;
    window.show();
    QVERIFY(showActive(window));
    QStringList asked;
    FileDialogs::setHandler([&](FileDialogs::Kind kind, const QString &caption, const QString &dir, const QString &filter) {
        asked << QStringLiteral("%1|%2|%3").arg(caption, dir, filter);
        // Opening gets the prepared MAT file, and any other dialog gets its own proposal back, as
        // if the user had accepted it. The later save depends on that.
        return kind == FileDialogs::Kind::Open ? mat : dir;
    });
    Form(window).actionImportFromMAT->trigger();
    QCOMPARE(asked, QStringList{QStringLiteral("Open|%1|Ostrand-PM files (*.MAT)").arg(m_dir.path())});
    // The folder of the chosen file is remembered, not the one the dialog started in.
    QCOMPARE(QSettings().value(QStringLiteral("Settings/PathImportMAT")).toString(), folder);
    // The import helper reads the file while the window goes on.
    QTRY_VERIFY_WITH_TIMEOUT(window.activeMdiWindow(), 60000);
    MdiWindow *imported = window.activeMdiWindow();
    // The window counts as active only after its import has ended, so waiting for the active
    // window is waiting for the import.
    QVERIFY(!imported->isImporting());
    const QString project = folder + QStringLiteral("/sim.kst");
    QCOMPARE(imported->currentFile(), project);
    // The .kst name is only a proposal at this point: no such file exists until it is saved, so
    // the project is untitled and marked as modified.
    QVERIFY(imported->isUntitled());
    QVERIFY(imported->document()->isModified());
    QCOMPARE(window.windowTitle(), QStringLiteral("sim - Kestrix Design Studio"));
    QVERIFY(settingsArray(QStringLiteral("RecentFileList")).isEmpty());

    // Save asks for the name, starting at the project's file beside the MAT file.
    asked.clear();
    Form(window).actionSave->trigger();
    QCOMPARE(asked.size(), 1);
    QVERIFY2(asked.first().startsWith(QStringLiteral("Save As|%1|").arg(project)), qPrintable(asked.first()));
    QVERIFY(QFile::exists(project));
    QCOMPARE(window.statusBar()->currentMessage(), QStringLiteral("File saved"));
    QCOMPARE(settingsArray(QStringLiteral("RecentFileList")), QStringList{project});
    // Opened again from the list, the saved project's window comes forward.
    QVERIFY(window.loadFile(project));
    QCOMPARE(window.mdiArea()->subWindowList().size(), 1);
}

void TestMainWindow::openAndSaveAsThroughTheMenu()
{
    const QString a = copyExample(QStringLiteral("menu/a.kst"));
    const QString b = copyExample(QStringLiteral("menu/b.kst"));
    const QString folder = QFileInfo(a).absolutePath();
    // The bytes of the file that is not edited, to compare after the other project has been saved
    // under a new name.
    const QByteArray original = readFile(a);
    MainWindow window;
    window.show();
    QVERIFY(showActive(window));
    QStringList asked;
    QString answer;
    // The handler reads the answer at the moment of the call, so assigning to it sets the reply to
    // the next dialog. Empty, as at first, it means that the user cancelled.
    FileDialogs::setHandler([&](FileDialogs::Kind kind, const QString &caption, const QString &dir, const QString &filter) {
        // The last three texts are filled in together, so a percent sign in a path is not taken
        // for another place to fill.
        asked << QStringLiteral("%1|%2|%3|%4").arg(int(kind)).arg(caption, dir, filter);
        return answer;
    });

    // Cancelled: nothing opens.
    Form(window).actionOpen->trigger();
    QCOMPARE(asked.size(), 1);
    // No project folder is remembered yet, so the dialog starts in the home folder.
    QCOMPARE(asked.first(), QStringLiteral("%1|Open|%2|Kestrix Design Studio file (*.kst *.mtl);;"
                                           "Kestrix Design Studio protected file (*.ksts)")
                                .arg(int(FileDialogs::Kind::Open))
                                .arg(QDir::homePath()));
    QVERIFY(window.mdiArea()->subWindowList().isEmpty());

    // Two files chosen at once: both open, the folder is remembered.
    answer = a + QLatin1Char('\n') + b;
    Form(window).actionOpen->trigger();
    QCOMPARE(window.mdiArea()->subWindowList().size(), 2);
    // The files are opened in the order given, so the last one is active.
    QCOMPARE(window.activeMdiWindow()->currentFile(), b);
    QCOMPARE(QSettings().value(QStringLiteral("Settings/PathProject")).toString(), folder);

    // Save As under a name without suffix: the project file's is added, the
    // window takes the new name and the old file stays as it was.
    const QString renamed = folder + QStringLiteral("/renamed.kst");
    // The change is made to b, which then gets the new name, so the file b must still hold 36
    // slots and only the new file 24.
    window.activeMdiWindow()->document()->setStatorNumberSlots(24);
    asked.clear();
    answer = folder + QStringLiteral("/renamed");
    Form(window).actionSaveAs->trigger();
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first(), QStringLiteral("%1|Save As|%2|Kestrix Design Studio file (*.kst)")
                                .arg(int(FileDialogs::Kind::Save))
                                .arg(b));
    MdiWindow *saved = window.activeMdiWindow();
    QCOMPARE(saved->currentFile(), renamed);
    QVERIFY(!saved->isUntitled());
    QVERIFY(!saved->document()->isModified());
    QCOMPARE(window.windowTitle(), QStringLiteral("renamed - Kestrix Design Studio"));
    QCOMPARE(settingsArray(QStringLiteral("RecentFileList")).value(0), renamed);
    // Read into a document of its own, so the value comes from the file and not from the window
    // that was just saved.
    Document reread;
    QVERIFY(reread.load(renamed));
    QCOMPARE(reread.statorNumberSlots(), 24);
    QCOMPARE(readFile(a), original);
    Document untouched;
    QVERIFY(untouched.load(b));
    QCOMPARE(untouched.statorNumberSlots(), 36);

    // Cancelled Save As: the window keeps its name, nothing is written.
    saved->document()->setStatorNumberSlots(12);
    // An empty answer is a cancel again. The open document now has 12 slots, and the file has to
    // keep its 24.
    answer.clear();
    Form(window).actionSaveAs->trigger();
    QCOMPARE(saved->currentFile(), renamed);
    QVERIFY(saved->document()->isModified());
    QVERIFY(reread.load(renamed));
    QCOMPARE(reread.statorNumberSlots(), 24);
}

void TestMainWindow::importFailureLeavesNoWindow_data()
{
    QTest::addColumn<QString>("file");
    // The empty name tells the test to write such a project itself. The other rows name files that
    // come with the tests.
    QTest::newRow("project without its mesh struct") << QString();
    // These crashed the studio inside HDF5 and made matio ask for gigabytes.
    QTest::newRow("damaged version 7.3 file") << QStringLiteral("v73-bitflip-segv-1.mat");
    QTest::newRow("array claiming 4 GB") << QStringLiteral("claim-4gb-double-array.mat");
}

// A file that cannot be imported leaves no window and a message; the studio
// goes on and the projects it has open stay as they are.
void TestMainWindow::importFailureLeavesNoWindow()
{
    QFETCH(QString, file);
    QString mat = m_dir.filePath(QStringLiteral("broken.mat"));
    if (file.isEmpty())
        QVERIFY(writeLegacyProject(mat, true));
    else
        mat = buildSourceDirectory() + QStringLiteral("/tests/exchange/data/untrusted-mat/") + file;
    MainWindow window;
    const QString open = copyExample(QStringLiteral("open.kst"));
    QVERIFY(window.loadFile(open));
    // Kept to show that the failure touches neither the project open beside it nor which window is
    // active.
    MdiWindow *other = window.activeMdiWindow();
    const double diameter = other->document()->statorOuterDiameter();
    Answers answers{QMessageBox::Ok};
    // Returns before the outcome is known, since a helper process reads the file. The box is
    // therefore awaited.
    window.importFile(mat);
    QTRY_COMPARE_WITH_TIMEOUT(answers.asked.size(), 1, 60000);
    // The window made for the failed import is deleted later, so it has to be cleared away before
    // the windows are counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(window.mdiArea()->subWindowList().size(), 1);
    QCOMPARE(window.activeMdiWindow(), other);
    QVERIFY(!other->document()->isModified());
    QCOMPARE(other->document()->statorOuterDiameter(), diameter);
    QVERIFY2(answers.asked.first().contains(QStringLiteral("Cannot import file")), qPrintable(answers.asked.first()));
    QCOMPARE(settingsArray(QStringLiteral("RecentFileList")), QStringList{open});
}

// In slave mode the DXF export proposes the parent's name for the document;
// nothing can be dropped on the slave's window.
void TestMainWindow::dxfExportInSlaveMode()
{
    const QString path = copyExample(QStringLiteral("slavedxf.kst"));
    const QString exports = m_dir.filePath(QStringLiteral("slave-exports"));
    QVERIFY(QDir().mkpath(exports));
    // Sets the folder the dialog has to start in, as if an earlier export had remembered it.
    QSettings().setValue(QStringLiteral("Settings/PathExportDXF"), exports);
    MainWindow window;
    enterSlaveMode(window, QStringLiteral("Motor 1"));
    // Opened for viewing, to show that this export is offered even when the project cannot be
    // edited.
    QVERIFY(window.loadFile(path, true));
    window.activeMdiWindow()->document()->setSlave(true);
    refresh(window);
    const Form form(window);
    QVERIFY(form.actionExportToDXF->isEnabled());
    QStringList proposals;
    FileDialogs::setHandler([&](FileDialogs::Kind, const QString &, const QString &dir, const QString &) {
        proposals << dir;
        return dir;
    });
    form.actionExportToDXF->trigger();
    // The proposal has no suffix, and the handler gives it back unchanged. The exported file
    // checked next has .dxf, so the suffix is added after the dialog.
    QCOMPARE(proposals, QStringList{exports + QDir::separator() + QStringLiteral("Motor 1")});
    QVERIFY(QFile::exists(exports + QStringLiteral("/Motor 1.dxf")));
    QCOMPARE(window.statusBar()->currentMessage(), QStringLiteral("File exported"));

    QMimeData mime;
    // A project that the normal window would accept, so the refusal can only come from slave mode.
    mime.setUrls(urlsOf({copyExample(QStringLiteral("dropped.kst"))}));
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    QVERIFY(!enter.isAccepted());
}

// The exit code is 0 when the project, if it may be written, and the model file both came out, and
// 1 otherwise. A row can write the project and still end with 1, when only the model file failed.
void TestMainWindow::slaveClose_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("readonly");
    QTest::addColumn<bool>("writeProtected");
    QTest::addColumn<bool>("written");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("exchange");
    // A change that leaves the mesh unbuilt ("" for none), and the memory the
    // machine has (0: its own).
    QTest::addColumn<QString>("breaking");
    QTest::addColumn<qint64>("memory");
    QTest::newRow("editing") << "edited.kst" << false << false << true << 0 << "exchange.mat" << "" << qint64(0);
    QTest::newRow("view only") << "viewed.kst" << true << false << false << 0 << "exchange.mat" << "" << qint64(0);
    QTest::newRow("protected") << "secret.ksts" << true << false << false << 0 << "exchange.mat" << "" << qint64(0);
    // Editing is asked for, but a protected project is not written all the same, and that counts
    // as no failure.
    QTest::newRow("protected, opened for editing")
        << "secret.ksts" << false << false << false << 0 << "exchange.mat" << "" << qint64(0);
    QTest::newRow("editing a write-protected file, writing declined")
        << "locked.kst" << false << true << false << 1 << "exchange.mat" << "" << qint64(0);
    // The test makes "plain" an ordinary file, so no file can be opened below it, whatever the
    // rights of the user.
    QTest::newRow("exchange file cannot be written") << "edited.kst" << false << false << true << 1
                                                     << "plain/exchange.mat" << "" << qint64(0);
    QTest::newRow("geometry errors, no mesh") << "edited.kst" << false << false << true << 1 << "exchange.mat"
                                              << "statorInnerDiameter" << qint64(0);
    // The limit is 1 << 20, that is 1048576 bytes, which a mesh with the bound of 0.05 set below
    // cannot fit in.
    QTest::newRow("mesh beyond the memory") << "edited.kst" << false << false << true << 1 << "exchange.mat"
                                            << "sizeBoundMesh" << (qint64(1) << 20);
}

// Closing the slave's window brings the geometry up to date and saves an
// edited project; a project opened for viewing or protected is never
// written, and a project that could not be saved is reported to the parent
// through the exit code.  No question about saving is ever asked.
void TestMainWindow::slaveClose()
{
    QFETCH(QString, file);
    QFETCH(bool, readonly);
    QFETCH(bool, writeProtected);
    QFETCH(bool, written);
    QFETCH(int, exitCode);
    QFETCH(QString, exchange);
    QFETCH(QString, breaking);
    QFETCH(qint64, memory);
    // A row with 0 passes -1, which stands for the memory the machine really has.
    Platform::setAvailablePhysicalMemoryForTesting(memory > 0 ? memory : -1);
    // A failed check leaves the function at once. The guard resets the limit in that case too, so
    // that later cases can build their meshes.
    const auto restoreMemory = qScopeGuard([] { Platform::setAvailablePhysicalMemoryForTesting(-1); });
    const QString path = m_dir.filePath(file);
    // Several rows use edited.kst and the same exchange file. What an earlier row left must not be
    // taken for a result of this one.
    QFile::remove(path);
    const QString exchangePath = m_dir.filePath(exchange);
    QFile::remove(m_dir.filePath(QStringLiteral("exchange.mat")));
    QFile(m_dir.filePath(QStringLiteral("plain"))).open(QIODevice::WriteOnly);
    if (file.endsWith(QLatin1String(".ksts")))
        QVERIFY(writeProtectedExample(path));
    else
        QVERIFY(copyExampleProject(path));

    MainWindow window;
    window.show();
    enterSlaveMode(window, QStringLiteral("Motor 1"), exchangePath);
    QVERIFY(window.loadFile(path, readonly));
    Document *document = window.activeMdiWindow()->document();
    document->setSlave(true);
    // The edit whose saving is checked below by the length of 123. The result is not verified,
    // because the line also runs for projects opened for viewing or protected.
    document->pushSetProperty(QStringLiteral("laminationLength"), 123.0);
    if (breaking == QLatin1String("statorInnerDiameter")) {
        // An inner diameter twice the outer one, such as 600 for 300, cannot be drawn, so there is
        // no geometry to build a mesh from.
        document->pushSetProperty(breaking, 2 * document->statorOuterDiameter());
    } else if (breaking == QLatin1String("sizeBoundMesh")) {
        // The bound is set by hand here, so the automatic one is switched off first.
        document->setAutoSizeBoundMesh(false);
        document->pushSetProperty(breaking, 0.05);
    }
    if (writeProtected)
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));
    // Read after the edits and just before the close, so a difference found afterwards was made by
    // the close.
    const QByteArray before = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();

    // No declines the offer to write over a write-protected file. In the other rows it would show
    // if a question about saving were asked and obeyed.
    Answers answers{QMessageBox::No};
    QVERIFY(window.close());
    // The window closes in each row, also when saving failed. Only the exit code tells the parent
    // about it.
    QVERIFY(!window.isVisible());
    QCOMPARE(window.exitCode(), exitCode);
    for (const QString &text : answers.asked)
        QVERIFY2(!text.contains(QStringLiteral("has been modified")), qPrintable(text));
    QFile after(path);
    QVERIFY(after.open(QIODevice::ReadOnly));
    // The bytes are compared as a truth value, so the same line serves the rows that have to write
    // and those that must not.
    QCOMPARE(after.readAll() != before, written);
    if (written) {
        Document reread;
        QVERIFY(reread.load(path));
        QCOMPARE(reread.laminationLength(), 123.0);
    }
    if (writeProtected)
        QVERIFY(answers.asked.first().contains(QStringLiteral("is write protected")));
    // The model file is written whatever becomes of the project, unless the
    // mesh is missing: then nothing is written, and the parent is told why.
    QCOMPARE(QFileInfo(exchangePath).isFile(), !exchange.startsWith(QLatin1String("plain/")) && breaking.isEmpty());
    if (exchange.startsWith(QLatin1String("plain/")))
        QVERIFY(std::any_of(answers.asked.cbegin(), answers.asked.cend(), [&](const QString &text) {
            return text.startsWith(QStringLiteral("Can't open file %1 for writing.\n").arg(exchangePath));
        }));
    if (!breaking.isEmpty()) {
        // The reason given is the mesh's error if there is one and the geometry's otherwise. For
        // the impossible diameter no mesh was tried, so the geometry's text is the one that can
        // explain it.
        const QString expected = QStringLiteral("No model file is written to %1: %2")
                                     .arg(QDir::toNativeSeparators(exchangePath), document->meshErrorsText().isEmpty()
                                                                                      ? document->geometryErrorsText()
                                                                                      : document->meshErrorsText());
        QVERIFY2(answers.asked.contains(expected), qPrintable(answers.asked.join('\n')));
    }
}

void TestMainWindow::slaveCloseWaitsForGeneration()
{
    const QString path = copyExample(QStringLiteral("busyslave.kst"));
    MainWindow window;
    window.show();
    enterSlaveMode(window, QStringLiteral("Motor 1"), m_dir.filePath(QStringLiteral("exchange.mat")));
    QVERIFY(window.loadFile(path, false));
    Document *document = window.activeMdiWindow()->document();
    document->setSlave(true);
    // Starts as true, so the check below fails if the signal never came.
    bool closed = true;
    // The close is tried from inside the generation, at a moment when saving would catch the
    // geometry half done.
    connect(document, &Document::generateMotorGeometryStarted, this, [&] { closed = window.close(); });
    document->setStatorNumberSlots(24);
    QVERIFY(document->generateMotorGeometry());
    QVERIFY(!closed);
    QVERIFY(window.isVisible());
    // The refused close must not have taken the document away either.
    QVERIFY(window.activeMdiWindow());
    // Afterwards the close goes through, once.
    QVERIFY(window.close());
    QCOMPARE(window.exitCode(), 0);
    Document reread;
    QVERIFY(reread.load(path));
    // The close that went through saved the edit, so the file has the 24 slots.
    QCOMPARE(reread.statorNumberSlots(), 24);
}

void TestMainWindow::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("opened"); // the base name of the project opened, "" for none
    QTest::addColumn<bool>("slave");
    QTest::addColumn<bool>("readonly");
    // The number of a page in Document::Mode, where 0 is the motor page, 3 the winding and 4 the
    // mesh.
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    // The rows are made before the test body runs, so these are only paths. commandLine() creates
    // the files anew for each row.
    const QString dir = m_dir.filePath(QStringLiteral("cl"));
    const QString motor = dir + QStringLiteral("/motor.kst");
    const QString out = dir + QStringLiteral("/out.mat");
    const QString studio = QStringLiteral("Kestrix Design Studio");
    QTest::newRow("slave, view only") << QStringList{"-s", "Motor 1", "-x", out, motor} << "motor" << true << true << 0
                                      << "Motor 1 [view only] - " + studio << "";
    QTest::newRow("slave, editing") << QStringList{"-s", "Motor 1", "-e", "-x", out, motor} << "motor" << true << false
                                    << 0 << "Motor 1 - " + studio << "";
    // The page name is accepted in any case. The short title M shows that the title is taken from
    // the option as it is.
    QTest::newRow("slave, page in capitals") << QStringList{"-s", "M", "-x", out, "-p", "Winding", motor} << "motor"
                                             << true << true << 3 << "M [view only] - " + studio << "";
    QTest::newRow("slave, mesh page") << QStringList{"-s", "M", "-x", out, "-p", "mesh", motor} << "motor" << true
                                      << true << 4 << "M [view only] - " + studio << "";
    // The page option belongs to slave mode. Without it the project opens on the motor page,
    // number 0.
    QTest::newRow("page without slave mode") << QStringList{"-p", "winding", motor} << "motor" << false << false << 0
                                             << "motor - " + studio << "";
    QTest::newRow("shortcut, suffix in capitals") << QStringList{dir + QStringLiteral("/Motor.LNK")} << "motor" << false
                                                  << false << 0 << "motor - " + studio << "";
    // No -e is given, so this row is view-only like the first one. What differs is the banner,
    // which the test derives from the document's protection.
    QTest::newRow("slave, protected project") << QStringList{"-s", "Motor 1", "-x", out, dir + QStringLiteral("/secret.ksts")}
                                              << "secret" << true << true << 0 << "Motor 1 [view only] - " + studio << "";
    // This suffix is refused on the command line, although the Open dialog offers it and a dropped
    // file of this kind is opened.
    QTest::newRow("older suffix") << QStringList{dir + QStringLiteral("/old.mtl")} << "" << false << false << 0 << studio
                                  << "Can't open file " + dir + "/old.mtl";
    QTest::newRow("missing project") << QStringList{dir + QStringLiteral("/missing.kst")} << "" << false << false << 0
                                     << studio << "File " + dir + "/missing.kst does not exists";
    // Without a project the studio starts as a normal window, and the exchange file that is named
    // stays untouched.
    QTest::newRow("no project: slave option ignored") << QStringList{"-s", "Motor 1", "-x", out} << "" << false << false
                                                      << 0 << studio << "";
}

// What the main window does with its command line: slave mode with its title,
// view-only or editing, the page; shortcuts resolved; files it cannot open
// refused with a message.
void TestMainWindow::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, opened);
    QFETCH(bool, slave);
    QFETCH(bool, readonly);
    QFETCH(int, mode);
    QFETCH(QString, title);
    QFETCH(QString, message);
    const QString dir = m_dir.filePath(QStringLiteral("cl"));
    // The link below cannot be created over one that exists, and the stale model file must be
    // there at the start of each row, so the folder is made from nothing.
    QDir(dir).removeRecursively();
    QVERIFY(QDir().mkpath(dir));
    QVERIFY(copyExampleProject(dir + QStringLiteral("/motor.kst")));
    QVERIFY(copyExampleProject(dir + QStringLiteral("/old.mtl")));
    QVERIFY(writeProtectedExample(dir + QStringLiteral("/secret.ksts")));
    QVERIFY(QFile::link(dir + QStringLiteral("/motor.kst"), dir + QStringLiteral("/Motor.LNK")));
    QFile stale(dir + QStringLiteral("/out.mat"));
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.write("an earlier run's model");
    stale.close();

    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Answers answers{QMessageBox::Ok};
    // The program's name goes first, as in argv, and the row's arguments follow.
    window.processCommandLine(CommandLineOptions(QStringList{QStringLiteral("kestrix-studio")} + arguments));
    QCOMPARE(window.isSlave(), slave);
    QCOMPARE(window.windowTitle(), title);
    QCOMPARE(answers.asked, message.isEmpty() ? QStringList() : QStringList{message});
    // The exchange file of an earlier run goes at once in slave mode.
    QCOMPARE(QFile::exists(dir + QStringLiteral("/out.mat")), !slave);
    // Null in the rows that open nothing. Those end after the check of the empty name, since the
    // rest needs a document.
    MdiWindow *w = window.activeMdiWindow();
    QCOMPARE(w ? w->currentFileBaseName() : QString(), opened);
    if (!w)
        return;
    Document *document = w->document();
    QCOMPARE(document->isSlave(), slave);
    QCOMPARE(document->isReadonly(), readonly);
    QCOMPARE(int(document->mode()), mode);
    QCOMPARE(window.mdiArea()->isVisibleTo(&window), !slave);
    QCOMPARE(Form(window).menuBar->isVisibleTo(&window), !slave);
    QCOMPARE(window.m_applyAndCloseAction->isVisible(), slave && !readonly);
    // The two banners exclude each other: a protected project is read-only too, but shows its own
    // banner.
    QCOMPARE(window.m_lockWidgetAction->isVisible(), slave && readonly && !document->isProtected());
    QCOMPARE(window.m_protectedWidgetAction->isVisible(), slave && document->isProtected());
    if (slave) {
        // The slave's window, for the eye.
        window.resize(1200, 760);
        QVERIFY(pageSettled(&window, document));
        QDir().mkpath(QStringLiteral("pictures"));
        // Runs of characters other than letters, digits and underscores become one underscore, so
        // "slave, view only" gives a file name with slave_view_only.
        const QString name = QString::fromLatin1(QTest::currentDataTag()).replace(QRegularExpression(QStringLiteral("\\W+")), QStringLiteral("_"));
        QVERIFY(window.grab().save(QStringLiteral("pictures/commandline_%1.png").arg(name)));
    }
}

// A window holds the file it read (or last wrote), not the .kst it would
// write: opening that .kst opens it, and no other window saves over a file a
// window holds.
void TestMainWindow::aWindowHoldsTheFileItRead()
{
    // Saving this project would propose x.kst beside it, which is also the name of a real project
    // here. That makes the two easy to confuse.
    const QString older = m_dir.filePath(QStringLiteral("held/x.mtl"));
    QDir().mkpath(QFileInfo(older).path());
    QVERIFY(copyExampleProject(older));
    const QString real = copyExample(QStringLiteral("held/x.kst"));
    const QString other = copyExample(QStringLiteral("held/other.kst"));
    MainWindow window;
    window.show();
    QVERIFY(showActive(window));
    QVERIFY(window.loadFile(older));
    QVERIFY(window.loadFile(real));
    // Two windows show that the one with x.mtl was not taken for the holder of x.kst.
    QCOMPARE(window.mdiArea()->subWindowList().size(), 2);
    QCOMPARE(window.findMdiWindow(real)->widget(), window.activeMdiWindow());

    // Another window's Save As onto the file the active one holds.
    QVERIFY(window.loadFile(other));
    QFile held(real);
    QVERIFY(held.open(QIODevice::ReadOnly));
    const QByteArray before = held.readAll();
    held.close();
    // Whatever is asked, the dialog answers with the file held by another window.
    FileDialogs::setHandler([&](FileDialogs::Kind, const QString &, const QString &, const QString &) { return real; });
    // Yes would agree to overwriting the file, so the refusal checked below does not depend on the
    // user's answer.
    Answers answers{QMessageBox::Yes};
    QVERIFY(!window.activeMdiWindow()->saveAs());
    QCOMPARE(answers.asked.size(), 1);
    QVERIFY2(answers.asked.first().contains(QStringLiteral("is open")), qPrintable(answers.asked.first()));
    // Opened again, so that the file is read from its start and shows what is on the disk now.
    QVERIFY(held.open(QIODevice::ReadOnly));
    QCOMPARE(held.readAll(), before);
    // The refused save must not have given the window the other file's name.
    QCOMPARE(window.activeMdiWindow()->currentFile(), other);
}

void TestMainWindow::damagedStoredGeometryIsIgnored_data()
{
    QTest::addColumn<QByteArray>("stored");
    // The form a window's geometry is stored in, with the rectangles given.
    auto form = [](const QRect &frame, const QRect &normal) {
        QByteArray bytes;
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        // Fixes how the rectangles are written, so the bytes are the same whichever Qt version the
        // test is built with.
        stream.setVersion(QDataStream::Qt_4_0);
        stream << quint32(0x1D9D0CB) << quint16(3) << quint16(0) << frame << normal << qint32(0) << quint8(0)
               << quint8(0) << qint32(1280) << normal;
        return bytes;
    };
    // This one is complete and makes no row of its own. Half of its bytes give a stream that
    // begins well and ends too soon.
    const QByteArray whole = form(QRect(100, 120, 700, 500), QRect(100, 120, 700, 500));
    QTest::newRow("cut short") << whole.left(whole.size() / 2);
    QTest::newRow("empty rectangles") << form(QRect(), QRect());
    // The bytes are well formed here, and only the size of 205 by 178 is of no use, so it has to
    // be judged by its value and not by its form.
    QTest::newRow("tiny window") << form(QRect(10, 10, 205, 178), QRect(10, 10, 205, 178));
    QTest::newRow("not a geometry") << QByteArray("damaged");
}

// A stored geometry the window cannot take opens it as at its first start.
void TestMainWindow::damagedStoredGeometryIsIgnored()
{
    QFETCH(QByteArray, stored);
    // Has to be stored before the window is made, because the constructor reads it.
    QSettings().setValue(QStringLiteral("Settings/MainWindowGeometry"), stored);
    MainWindow window;
    // Compared with the rule itself and not with fixed numbers, as the result depends on the
    // screen of the machine.
    QCOMPARE(window.geometry(), MainWindow::firstStartGeometry(QGuiApplication::primaryScreen()->availableGeometry()));
}

// Opening a recent file that is gone says so, and its entry leaves the list;
// the other entries stay.
void TestMainWindow::recentEntryOfAFileGoneLeavesTheList()
{
    const QString kept = copyExample(QStringLiteral("recent/kept.kst"));
    const QString gone = m_dir.filePath(QStringLiteral("recent/gone.kst"));
    // Makes sure the file is missing, whatever an earlier run of this case or another one left in
    // the shared folder.
    QFile::remove(gone);
    writeSettingsArray({gone, kept});
    MainWindow window;
    QMenu *menu = recentFilesAction(window)->menu();
    QMetaObject::invokeMethod(menu, "aboutToShow");
    QAction *entry = nullptr;
    for (QAction *action : menu->actions()) {
        // The entry carries the full path as its data, which is compared here, as its text holds a
        // number and a shortened form.
        if (action->isVisible() && action->data().toString() == gone)
            entry = action;
    }
    QVERIFY(entry);
    Answers answers{QMessageBox::Ok};
    entry->trigger();
    QCOMPARE(answers.asked.size(), 1);
    QVERIFY(!window.activeMdiWindow());
    // Only the entry of the missing file goes. The other one stays without having been opened.
    QCOMPARE(settingsArray(QStringLiteral("RecentFileList")), QStringList{kept});
}

// A box opens over the studio's window, also when the code that shows it
// names no widget (the document's own messages) or a widget inside it.
void TestMainWindow::boxesOpenOverTheStudioWindow()
{
    MainWindow window;
    QVERIFY(showActive(window));
    // Null stands for code that names no widget, and the main window takes its place.
    QCOMPARE(messageBoxParent(nullptr), &window);
    QCOMPARE(messageBoxParent(window.mdiArea()), &window);
}

int main(int argc, char *argv[])
{
    // The studio reads its command line when a main window starts: the test
    // runner's arguments (a function name, -o) are not the studio's.
    int studioArgc = 1;
    // Qt keeps a reference to the argument count, so the variable has to live as long as the
    // application object does.
    Application app(studioArgc, argv);
    TestMainWindow test;
    // The test runner gets the full arguments, so a single case can still be chosen by name.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mainwindow.moc"
