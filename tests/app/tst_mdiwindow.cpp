/*
 * Drives MdiWindow as a user would, through its tabs, command line, dialogs, files and close
 * requests, and checks the window, its Document and the files on disk. Message boxes and file
 * dialogs are answered by handlers installed for the whole process, and settings and project files
 * live in one temporary folder, so cases share that state and init() resets the handlers and
 * settings first. Cases about background work hold the thread pool, start a job, act on the window
 * while the job waits, and only then let the pool go. The order of those steps is what makes the
 * timing repeatable.
 */
#include "app/consolewidget.h"
#include "app/mdiwindow.h"
#include "app/protectedbanner.h"
#include "core/application.h"
#include "core/document.h"
#include "base/filedialogs.h"
#include "base/messagebox.h"
#include "core/undostack.h"
#include "exchange/dxfexport.h"
#include "scripting/scriptconsole.h"
#include "scripting/scriptenginemanager.h"
#include "editors/meshscene.h"
#include "geometry/regionpicturemaker.h"
#include "geometry/subdomain.h"
#include "mesh/graphicsmeshitem.h"
#include "mesh/meshtables.h"
#include "views/motorgeometryscene.h"
#include "views/pageviewer.h"
#include "views/stepwiserelease.h"
#include "winding/winding.h"

#include "../common/duringmeshbuild.h"
#include "../common/legacyproject.h"
#include "../common/matmodelsummary.h"
#include "../common/poolblocker.h"
#include "../common/projectfiles.h"
#include "../common/trybounds.h"

#include <QGraphicsView>
#include <QLineEdit>
#include <QSettings>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolBox>
#include <QToolButton>
#include <QtConcurrent>
#include <QtTest>

#include <algorithm>

namespace {

// Reads the console rows back through their model, dropping the first 14 characters of each row so
// that the message alone is compared. A row shorter than that gives an empty text. Entries keep
// the row order, so the last text belongs to row size() - 1, which commandsRunAgainstTheDocument()
// uses to look up its colour.
QStringList consoleTexts(const MdiWindow &window)
{
    QStringList texts;
    const QAbstractItemModel *model = window.console()->model();
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->index(row, 0).data().toString().mid(14);
    return texts;
}

// Replaces whatever is in the command line and sends a real Return key, so the window's own key
// handling, history and evaluation take part. The key is delivered before this returns, but a
// script's output may come later, so callers that look for output wait for it.
void enterCommand(MdiWindow &window, const QString &text)
{
    window.commandLine()->setText(text);
    QTest::keyClick(window.commandLine(), Qt::Key_Return);
}

// A file that cannot be opened gives the same empty array as an empty file.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Outside the cases that answer themselves, every box is passed and every
// question cancelled: under a real display no box may wait for a click.
void answerCancel()
{
    // The handler captures nothing, so it may stay installed after the object that asked for it is
    // gone.
    setMessageBoxHandler([](QMessageBox::Icon, const QString &, QMessageBox::StandardButtons) {
        return QMessageBox::Cancel;
    });
}

// Answers every question with the given button and keeps the texts asked.
struct Answers
{
    // The handler keeps a pointer to this object, so the object must stay where it is while
    // installed; destroying a copy would already take the handler away. The same answer goes to
    // questions and to plain notes, and both are counted in `asked`.
    explicit Answers(QMessageBox::StandardButton answer)
    {
        setMessageBoxHandler([this, answer](QMessageBox::Icon, const QString &text, QMessageBox::StandardButtons) {
            asked << text;
            return answer;
        });
    }
    // Puts the cancelling handler back before `asked` is destroyed. It does not restore an earlier
    // Answers, so two of them must follow one another in separate scopes, as in
    // declinedWriteProtectionIsNotSaved().
    ~Answers() { answerCancel(); }
    // One entry per box shown, in order, so its size tells how often the user would have been
    // interrupted.
    QStringList asked;
};

} // namespace

// Qt Test runs the private slots in declaration order on one object; a slot ending in _data
// supplies the rows for the slot of the same name. Files made by one case are still there for the
// later ones, so a name that a case expects to be absent must not be written by another, unless
// the case clears its folder first.
class TestMdiWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void formAndStartState();
    void editorTabsAndModeStayInStep();
    void commandHistory();
    void historyKeys();
    void commandsRunAgainstTheDocument();
    void consoleOpensOnWarningsAndCloses();
    void poolThreadMessagesReachConsoleOnGuiThread();
    void splitterStatesRemembered();
    void protectedDocumentShowsOnlyBanner();
    void protectedDocumentWithoutPreview();
    void fileNamesAfterLoad_data();
    void fileNamesAfterLoad();
    void closingAsksForModifiedDocument_data();
    void closingAsksForModifiedDocument();
    void pageChangeAloneSavedWithoutAsking();
    void readOnlyDocumentNeverWritten();
    void declinedWriteProtectionIsNotSaved();
    void nothingToSaveAsksNothing();
    void closingSavedOnlyAsProtectedStaysOpen();
    void saveAsProtectedKeepsModelToSave();
    void closingRefusedDuringGeneration();
    void destroyedDuringBackgroundWork_data();
    void destroyedDuringBackgroundWork();
    void openThenDestroyRepeatedly();
    void closedWindowLetsGoOfItsRegionsStepwise();
    void exportBuildsNoPageItPassesThrough();
    void closingAndExportWaitForTheMeshBuild();
    void matFileWrittenOffTheWindowThread();
    void matExportTakesThePendingEndInductance();
    void meshKeptAsItIsDuringMatExport();
    void dxfFileWrittenOffTheWindowThread();
    void newProjectsAreNumbered();
    void saveAsNames_data();
    void saveAsNames();
    void dxfExportNames_data();
    void dxfExportNames();
    void importFromMat_data();
    void importFromMat();
    void matExport_data();
    void matExport();
    void noWriteReplacesAFileNobodyChose_data();
    void noWriteReplacesAFileNobodyChose();
    void dxfExportHasTheDimensionsShown();
    void writeFailureNamesTheFileAndTheReason();

private:
    QString copyExample(const QString &name);
    // Removed with everything in it when the test object is destroyed. It also holds the
    // redirected settings.
    QTemporaryDir m_dir;
};

// Runs once, before the first init(). The path must be set before the settings are opened, since
// it has no effect on QSettings objects that already exist, and init() clears whatever store it
// opens.
void TestMdiWindow::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.filePath(QStringLiteral("settings")));
}

// Runs before each test function and again before each data row, so a row starts without the
// settings or handlers of the one before.
void TestMdiWindow::init()
{
    answerCancel();
    QSettings().clear();
    // The second store holds the RootPath that the export cases set. Left in place by the "suite"
    // row of dxfExportNames(), it would change the folder proposed in the following "home" row.
    QSettings(QCoreApplication::organizationName(), QStringLiteral("Kestrix-PM")).clear();
    // A failing QVERIFY returns from its case at once, skipping the reset at the end of it. The
    // file dialog handler would then still refer to locals of a finished function, so it is
    // dropped here.
    FileDialogs::setHandler(nullptr);
}

// Creates the parent folders too, so names such as "designs.ksts/m.mtl" work. An empty string
// means the copy failed.
QString TestMdiWindow::copyExample(const QString &name)
{
    const QString path = m_dir.filePath(name);
    QDir().mkpath(QFileInfo(path).path());
    return copyExampleProject(path) ? path : QString();
}

void TestMdiWindow::formAndStartState()
{
    MdiWindow window;
    QCOMPARE(window.objectName(), QStringLiteral("MdiWindow"));
    QCOMPARE(window.windowTitle(), QStringLiteral("New file"));
    // Accepting a close schedules the window's deletion. Cases that close a window therefore
    // create it on the heap and watch it through a QPointer, or let it go out of scope before the
    // event loop runs again.
    QVERIFY(window.testAttribute(Qt::WA_DeleteOnClose));
    QVERIFY(window.isUntitled());
    QCOMPARE(window.toolBox()->count(), 3);
    QCOMPARE(window.toolBox()->itemText(0), QStringLiteral("Geometry Editor"));
    QCOMPARE(window.toolBox()->itemText(1), QStringLiteral("Winding Editor"));
    QCOMPARE(window.toolBox()->itemText(2), QStringLiteral("Mesh Editor"));
    for (int i = 0; i < 3; ++i)
        QVERIFY(window.editor(i));
    for (int mode = 0; mode < 5; ++mode)
        QVERIFY(window.page(Document::Mode(mode)));
    // The page and the editor follow the document's mode from the start.
    QCOMPARE(window.toolBox()->currentIndex(), 0);
    // isVisibleTo() tells whether the page would show if the window did, so the window need not be
    // on screen.
    QCOMPARE(window.page(Document::Mode::GeometryMotor)->isVisibleTo(&window), true);
    QCOMPARE(window.console()->contextMenuPolicy(), Qt::CustomContextMenu);
    QVERIFY(window.commandHistory().isEmpty());
    QVERIFY(!window.canUndo());
    // The zoom follows the page shown, when it is a page with a view.
    for (int mode = 0; mode < 5; ++mode) {
        window.document()->setMode(Document::Mode(mode));
        // The cast gives null for a page that is not a PageViewer. The window must then report no
        // current page, and false for the three zoom questions below.
        auto *page = qobject_cast<PageViewer *>(window.page(Document::Mode(mode)));
        QCOMPARE(window.currentPage(), page);
        QCOMPARE(window.canZoomIn(), page && page->canZoomIn());
        QCOMPARE(window.canZoomFit(), page && page->canZoomFit());
        QCOMPARE(window.isZoomAutoFit(), page && page->isZoomAutoFit());
    }
}

// The tool box and the document's mode each drive the other, so a change from one side must not
// echo back from the other. Index 1 stands for the winding and 2 for the mesh, while index 0
// serves both the motor and the stator geometry.
void TestMdiWindow::editorTabsAndModeStayInStep()
{
    MdiWindow window;
    Document *document = window.document();
    QSignalSpy modes(document, &Document::modeChanged);

    window.toolBox()->setCurrentIndex(1);
    QCOMPARE(document->mode(), Document::Mode::Winding);
    QVERIFY(window.page(Document::Mode::Winding)->isVisibleTo(&window));

    window.toolBox()->setCurrentIndex(2);
    QCOMPARE(document->mode(), Document::Mode::Mesh);

    // Set from elsewhere: the stator page shows and the geometry editor is
    // selected, without the tool box setting the mode back.
    modes.clear();
    document->setMode(Document::Mode::GeometryStator);
    // Selecting index 0 for the stator page must not be taken as a user's click. Were it so, the
    // tool box would set a mode of its own and a second signal would be counted here.
    QCOMPARE(modes.count(), 1);
    QCOMPARE(document->mode(), Document::Mode::GeometryStator);
    QCOMPARE(window.toolBox()->currentIndex(), 0);
    QVERIFY(window.page(Document::Mode::GeometryStator)->isVisibleTo(&window));

    // No mode: no page change, no editor change.
    document->setMode(Document::Mode::UnknownMode);
    // The last known page stays: the stator page is still shown although the document no longer
    // names it.
    QVERIFY(window.page(Document::Mode::GeometryStator)->isVisibleTo(&window));
    QCOMPARE(window.toolBox()->currentIndex(), 0);
}

void TestMdiWindow::commandHistory()
{
    MdiWindow window;
    enterCommand(window, QStringLiteral("var a = 1"));
    enterCommand(window, QStringLiteral("var a = 1"));
    // A command equal to the one just before it is kept once.
    QCOMPARE(window.commandHistory(), QStringList{"var a = 1"});
    QVERIFY(window.commandLine()->text().isEmpty());
    // An empty line is not evaluated nor kept.
    enterCommand(window, QString());
    QCOMPARE(window.commandHistory().size(), 1);

    // One entry is already there, so 256 more make 257 and the oldest, "var a = 1", drops out.
    // What remains runs from "var b = 0" to "var b = 255".
    for (int i = 0; i < MdiWindow::kCommandHistoryLimit; ++i)
        enterCommand(window, QStringLiteral("var b = %1").arg(i));
    // The limit is written as a number here, so changing the constant alone makes the case fail.
    QCOMPARE(window.commandHistory().size(), 256);
    QCOMPARE(window.commandHistory().first(), QStringLiteral("var b = 0"));
    QCOMPARE(window.commandHistory().last(), QStringLiteral("var b = 255"));
}

// The history position is followed from outside through the text in the line edit. It must stop at
// both ends instead of wrapping round or running past them.
void TestMdiWindow::historyKeys()
{
    MdiWindow window;
    QLineEdit *line = window.commandLine();
    // With an empty history the keys reach the line edit.
    QTest::keyClick(line, Qt::Key_Up);
    QTest::keyClick(line, Qt::Key_Down);
    QVERIFY(line->text().isEmpty());

    // Three different commands, because equal neighbours would be kept as one and the steps below
    // would not line up.
    for (const char *command : {"var x = 1", "var x = 2", "var x = 3"})
        enterCommand(window, QString::fromLatin1(command));
    QTest::keyClick(line, Qt::Key_Up);
    QCOMPARE(line->text(), QStringLiteral("var x = 3"));
    QTest::keyClick(line, Qt::Key_Up);
    QCOMPARE(line->text(), QStringLiteral("var x = 2"));
    QTest::keyClick(line, Qt::Key_Down);
    QCOMPARE(line->text(), QStringLiteral("var x = 3"));
    // Down on the newest entry stays there: the line does not go empty and the position does not
    // move. The next Up shows the latter, as it gives "var x = 2" and not "var x = 3" again.
    QTest::keyClick(line, Qt::Key_Down);
    QCOMPARE(line->text(), QStringLiteral("var x = 3"));
    QTest::keyClick(line, Qt::Key_Up);
    QCOMPARE(line->text(), QStringLiteral("var x = 2"));
    QTest::keyClick(line, Qt::Key_Up);
    // This Up finds the position already at the oldest entry, "var x = 1", and must leave it
    // there.
    QTest::keyClick(line, Qt::Key_Up);
    QCOMPARE(line->text(), QStringLiteral("var x = 1"));
}

void TestMdiWindow::commandsRunAgainstTheDocument()
{
    MdiWindow window;
    QVERIFY(window.loadFile(exampleProjectPath()));
    enterCommand(window, QStringLiteral("console.log('slots: ' + motor.statorNumberSlots)"));
    // The script's output may arrive in a later turn of the event loop, hence the waiting check.
    // contains() on a list compares whole entries, so the row must read exactly "slots: 36" behind
    // its prefix.
    QTRY_VERIFY(consoleTexts(window).contains(QStringLiteral("slots: 36")));

    // An exception nobody catches reaches the console as an error and opens it.
    QVERIFY(!window.isConsoleOpen());
    enterCommand(window, QStringLiteral("noSuchFunction()"));
    QTRY_VERIFY(window.isConsoleOpen());
    const QStringList texts = consoleTexts(window);
    QVERIFY2(texts.last().contains(QStringLiteral("noSuchFunction")), qPrintable(texts.join('\n')));
    // Rows and texts correspond one to one, so the last text's index is also the row of the error.
    QCOMPARE(window.console()->model()->index(texts.size() - 1, 0).data(Qt::ForegroundRole).value<QColor>(),
             QColor(Qt::darkRed));
}

// The console's signals are emitted directly, without a script. The sender lives on this thread
// and the checks follow with no wait, so the window must react within the emit itself. The window
// is shown first because splitter sizes mean little before a layout.
void TestMdiWindow::consoleOpensOnWarningsAndCloses()
{
    MdiWindow window;
    window.resize(900, 600);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(!window.isConsoleOpen());
    ScriptConsole *console = window.document()->scriptEngineManager()->console();
    Q_EMIT console->log(QStringLiteral("plain output"));
    QVERIFY(!window.isConsoleOpen());
    Q_EMIT console->warn(QStringLiteral("careful"));
    QVERIFY(window.isConsoleOpen());
    // At least the asked height, more when the console needs it.
    QVERIFY(window.verticalSplitter()->sizes().at(1) >= MdiWindow::kConsoleOpenHeight);

    // An open console keeps the size the user gave it.
    window.verticalSplitter()->setSizes({300, 180});
    // The sizes are read back rather than compared with 300 and 180, since the splitter spreads
    // what it is given over its actual height.
    const QList<int> sizes = window.verticalSplitter()->sizes();
    Q_EMIT console->error(QStringLiteral("broken"));
    QCOMPARE(window.verticalSplitter()->sizes(), sizes);

    auto *close = window.findChild<QToolButton *>(QStringLiteral("buttonCloseConsole"));
    QVERIFY(close);
    close->click();
    QVERIFY(!window.isConsoleOpen());

    auto *clear = window.findChild<QToolButton *>(QStringLiteral("buttonClearConsole"));
    QVERIFY(clear);
    QCOMPARE(clear->toolTip(), QStringLiteral("Clear Console Window"));
    // The rows are "plain output", "careful" and "broken". Closing the console has hidden them but
    // not removed them.
    QCOMPARE(window.console()->model()->rowCount(), 3);
    clear->click();
    QCOMPARE(window.console()->model()->rowCount(), 0);
    // A script's console.clear() empties it too.
    Q_EMIT console->info(QStringLiteral("x"));
    Q_EMIT console->clear();
    QCOMPARE(window.console()->model()->rowCount(), 0);
}

// A message sent from a pool thread must wait for the GUI thread, because the console's model
// belongs to a widget. The case shows both halves: nothing happens until events run, and then the
// row is inserted on the right thread.
void TestMdiWindow::poolThreadMessagesReachConsoleOnGuiThread()
{
    MdiWindow window;
    ScriptConsole *console = window.document()->scriptEngineManager()->console();
    QThread *rowInsertedOn = nullptr;
    // A direct connection runs the lambda on whichever thread inserts the row. A default one would
    // be queued to this object's thread and record the GUI thread even for an insertion made
    // elsewhere.
    connect(window.console()->model(), &QAbstractItemModel::rowsInserted, this,
            [&rowInsertedOn] { rowInsertedOn = QThread::currentThread(); }, Qt::DirectConnection);

    // Waited for without running events (and without the wait running the
    // task on this thread).
    const QFuture<void> task = QtConcurrent::run(
        [console] { Q_EMIT console->error(QStringLiteral("Critical error while meshing")); });
    while (!task.isFinished())
        QThread::msleep(1);
    // Nothing touched the console from the pool thread.
    QCOMPARE(window.console()->model()->rowCount(), 0);
    QVERIFY(!window.isConsoleOpen());
    // Waiting here runs the event loop for the first time since the task ended, so the queued
    // message arrives now. The console must open with that same message, as the last check does
    // not wait.
    QTRY_COMPARE(window.console()->model()->rowCount(), 1);
    QCOMPARE(rowInsertedOn, QThread::currentThread());
    QVERIFY(window.isConsoleOpen());
}

// The editors' share is checked in its three stages: the default, the default after a resize, and
// the user's own division kept for the next window. init() has cleared the settings, so the first
// window finds no stored state.
void TestMdiWindow::splitterStatesRemembered()
{
    QVERIFY(!QSettings().contains(QStringLiteral("HorizontalSplitterState")));
    {
        MdiWindow window;
        window.resize(1000, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QList<int> horizontal = window.horizontalSplitter()->sizes();
        // The editors get a fifth, or the width they ask for (at most three
        // eighths, unless their controls need more); the pages the rest; the
        // console collapsed.
        const int total = horizontal.at(0) + horizontal.at(1);
        // The controls' own minimum may exceed three eighths of the width, and then it is the
        // upper bound. With a total of 1000 and a smaller minimum, the accepted range is 190 to
        // 385.
        const int least = window.horizontalSplitter()->widget(0)->minimumSizeHint().width();
        QVERIFY2(horizontal.at(0) >= total / 5 - 10 && horizontal.at(0) <= qMax(total * 3 / 8, least) + 10,
                 qPrintable(QString::number(horizontal.at(0))));
        QVERIFY(horizontal.at(0) >= window.editor(1)->sizeHint().width() || horizontal.at(0) >= total * 3 / 8 - 10);
        // Resized before anyone moved the splitter, the share follows.
        window.resize(1400, 600);
        // At 1400 wide the pages must get more than 690. The new width reaches the splitter with
        // the layout, so the check waits.
        QTRY_VERIFY(window.horizontalSplitter()->sizes().at(1) > 1400 / 2 - 10);
        QCOMPARE(window.verticalSplitter()->sizes().at(1), 0);
        // The user's division: two fifths for the editors.
        window.horizontalSplitter()->setSizes({400, 600});
        window.verticalSplitter()->setSizes({450, 150});
        // close() only schedules the deletion of this stack object. The block must end before the
        // event loop runs again, since destroying the window here also removes that pending
        // request.
        QVERIFY(window.close());
    }
    QVERIFY(!QSettings().value(QStringLiteral("HorizontalSplitterState")).toByteArray().isEmpty());
    QVERIFY(!QSettings().value(QStringLiteral("VerticalSplitterState")).toByteArray().isEmpty());
    MdiWindow next;
    next.resize(1000, 600);
    next.show();
    QVERIFY(QTest::qWaitForWindowExposed(&next));
    // The same share of the window, whatever its width.
    const QList<int> restored = next.horizontalSplitter()->sizes();
    // The first window was 1400 wide and this one is 1000. Restoring 560 pixels would give a share
    // of 0.56 and fail, while restoring the share gives 0.4, or 380 to 420 pixels within the
    // tolerance. The wait allows for late layout passes.
    QTRY_VERIFY2(qAbs(double(next.horizontalSplitter()->sizes().at(0)) / (restored.at(0) + restored.at(1)) - 0.4) < 0.02,
                 qPrintable(QString::number(next.horizontalSplitter()->sizes().at(0))));
    QVERIFY(next.verticalSplitter()->sizes().at(1) > 100);
}

// A protected file carries no model to edit, so the window hides its editors and pages and shows
// the banner in their place.
void TestMdiWindow::protectedDocumentShowsOnlyBanner()
{
    const QString path = m_dir.filePath(QStringLiteral("secret.ksts"));
    QVERIFY(writeProtectedExample(path));
    MdiWindow window;
    window.resize(900, 600);
    window.show();
    QVERIFY(window.loadFile(path));
    QVERIFY(window.document()->isProtected());
    QVERIFY(!window.horizontalSplitter()->isVisible());
    auto *banner = window.findChild<ProtectedBanner *>();
    QVERIFY(banner);
    QVERIFY(banner->isVisible());
    QTRY_VERIFY(banner->width() > 800);
    // Its preview, not a motor of default dimensions generated for the empty model.
    QVERIFY(!banner->pixmap(Qt::ReturnByValue).isNull());
    QVERIFY(window.document()->subdomains().isEmpty());
    QVERIFY(!window.document()->isModified());
    // Loading "secret.ksts" leaves the window with the name "secret.kst", that of the full
    // project, and not with the protected file's own name.
    QCOMPARE(window.currentFileBaseName(), QStringLiteral("secret"));
    QCOMPARE(QFileInfo(window.currentFile()).suffix(), QStringLiteral("kst"));
    QVERIFY(!window.canUndo());
}

void TestMdiWindow::protectedDocumentWithoutPreview()
{
    const QString path = m_dir.filePath(QStringLiteral("bare.ksts"));
    // With false the file is written without a preview image, so the banner has to fall back on
    // its message text.
    QVERIFY(writeProtectedExample(path, false));
    MdiWindow window;
    window.resize(900, 600);
    window.show();
    QVERIFY(window.loadFile(path));
    auto *banner = window.findChild<ProtectedBanner *>();
    QVERIFY(banner);
    QVERIFY(banner->pixmap(Qt::ReturnByValue).isNull());
    QVERIFY(banner->messageLabel()->isVisible());
    QVERIFY(!window.horizontalSplitter()->isVisible());
}

// Only the suffix of the file itself is changed, and its case does not matter: "old.MTL" becomes
// "old.kst". The base name keeps inner dots, as in "motor.v2". In the last two rows a known suffix
// appears in the folder's name, which has to stay as it is.
void TestMdiWindow::fileNamesAfterLoad_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("baseName");
    QTest::newRow("project") << "motor_a.kst" << "motor_a.kst" << "motor_a";
    QTest::newRow("older suffix") << "old.MTL" << "old.kst" << "old";
    QTest::newRow("two dots") << "motor.v2.kst" << "motor.v2.kst" << "motor.v2";
    QTest::newRow("folder named like a protected file") << "designs.ksts/m.mtl" << "designs.ksts/m.kst" << "m";
    QTest::newRow("folder named like an older file") << "a.mtl.d/b.kst" << "a.mtl.d/b.kst" << "b";
}

void TestMdiWindow::fileNamesAfterLoad()
{
    QFETCH(QString, file);
    QFETCH(QString, expected);
    QFETCH(QString, baseName);
    const QString path = copyExample(file);
    QVERIFY(!path.isEmpty());
    MdiWindow window;
    QVERIFY(window.loadFile(path));
    QCOMPARE(window.currentFile(), m_dir.filePath(expected));
    QCOMPARE(window.currentFileBaseName(), baseName);
    // "[*]" is Qt's placeholder for the modified mark. Qt shows the mark there when the window is
    // flagged as modified.
    QCOMPARE(window.windowTitle(), QStringLiteral("[*]") + baseName);
    QVERIFY(!window.isUntitled());
    QVERIFY(!window.isWindowModified());
}

// The answer is stored as an int and cast back to a button in the test. "Discard" is the row that
// tells closing from writing: the window goes and the file keeps its bytes.
void TestMdiWindow::closingAsksForModifiedDocument_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("written");
    QTest::newRow("cancel") << int(QMessageBox::Cancel) << false << false;
    QTest::newRow("discard") << int(QMessageBox::Discard) << true << false;
    QTest::newRow("save") << int(QMessageBox::Save) << true << true;
}

void TestMdiWindow::closingAsksForModifiedDocument()
{
    QFETCH(int, answer);
    QFETCH(bool, closes);
    QFETCH(bool, written);
    const QString path = copyExample(QStringLiteral("asked.kst"));
    const QByteArray before = fileBytes(path);
    // On the heap, since an accepted close deletes the window. The QPointer turns null when that
    // happens.
    QPointer<MdiWindow> window = new MdiWindow;
    QVERIFY(window->loadFile(path));
    QVERIFY(window->document()->pushSetProperty(QStringLiteral("laminationLength"), 123.0));
    QVERIFY(window->document()->isModified());
    QVERIFY(window->isWindowModified());

    Answers answers{QMessageBox::StandardButton(answer)};
    QCOMPARE(window->close(), closes);
    QCOMPARE(answers.asked.size(), 1);
    QCOMPARE(answers.asked.first(), QStringLiteral("<b>'asked' has been modified.\nDo you want to save your changes?</b>"));
    // Both sides are bools: the bytes have changed exactly in the row that expects a write.
    QCOMPARE(fileBytes(path) != before, written);
    if (written) {
        Document reread;
        QVERIFY(reread.load(path));
        QCOMPARE(reread.laminationLength(), 123.0);
    }
    // The deletion after a close is deferred, so it needs the event loop. After "cancel" the
    // window is still alive and the test has to delete it.
    if (closes)
        QTRY_VERIFY(!window);
    else
        delete window.data();
}

// The shown page is stored in the project but does not count as a modification, so it is written
// on closing without a question. The answer Cancel doubles as a check: had a box appeared, it
// would have kept the window open.
void TestMdiWindow::pageChangeAloneSavedWithoutAsking()
{
    const QString path = copyExample(QStringLiteral("pages.kst"));
    const QByteArray before = fileBytes(path);
    auto *window = new MdiWindow;
    QVERIFY(window->loadFile(path));
    window->toolBox()->setCurrentIndex(1);
    QVERIFY(!window->document()->isModified());
    Answers answers{QMessageBox::Cancel};
    QVERIFY(window->close());
    QVERIFY(answers.asked.isEmpty());
    QVERIFY(fileBytes(path) != before);
    Document reread;
    QVERIFY(reread.load(path));
    QCOMPARE(reread.mode(), Document::Mode::Winding);
}

void TestMdiWindow::readOnlyDocumentNeverWritten()
{
    const QString path = copyExample(QStringLiteral("viewed.kst"));
    const QByteArray before = fileBytes(path);
    auto *window = new MdiWindow;
    // Set before loading, and still in force when the window closes. The page change below would
    // be written for an ordinary document, as pageChangeAloneSavedWithoutAsking() shows, and the
    // answer Save would let a write through if a question were asked.
    window->document()->setReadonly(true);
    QVERIFY(window->loadFile(path));
    window->toolBox()->setCurrentIndex(2);
    Answers answers{QMessageBox::Save};
    QVERIFY(window->close());
    QVERIFY(answers.asked.isEmpty());
    QCOMPARE(fileBytes(path), before);
}

void TestMdiWindow::declinedWriteProtectionIsNotSaved()
{
    const QString path = copyExample(QStringLiteral("locked.kst"));
    MdiWindow window;
    QVERIFY(window.loadFile(path));
    QVERIFY(window.document()->pushSetProperty(QStringLiteral("laminationLength"), 80.0));
    // The write permission is taken away only after the edit, so the protection is first met by
    // save().
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));
    const QByteArray before = fileBytes(path);
    {
        Answers answers{QMessageBox::No};
        // A refusal makes save() report failure. The document stays modified, so the work still
        // counts as unsaved and a later attempt can succeed.
        QVERIFY(!window.save());
        QCOMPARE(answers.asked.size(), 1);
        QVERIFY(answers.asked.first().contains(QStringLiteral("is write protected")));
    }
    QCOMPARE(fileBytes(path), before);
    QVERIFY(window.document()->isModified());
    {
        Answers answers{QMessageBox::Yes};
        QVERIFY(window.save());
    }
    // Agreeing gives the file its write permission back, and it keeps it after the save.
    QVERIFY(QFileInfo(path).permission(QFileDevice::WriteOwner));
    QVERIFY(fileBytes(path) != before);
    QVERIFY(!window.document()->isModified());
}

// Saving a project that holds no change asks nothing, even when its file is
// write protected, and leaves the file and its mode alone.
void TestMdiWindow::nothingToSaveAsksNothing()
{
    const QString path = copyExample(QStringLiteral("unchanged.kst"));
    MdiWindow window;
    QVERIFY(window.loadFile(path));
    QVERIFY(!window.document()->isModified());
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));
    const QByteArray before = fileBytes(path);
    // Yes is the telling answer here: in declinedWriteProtectionIsNotSaved() it makes the file
    // writable and rewrites it, so an unchanged permission below confirms that the question never
    // came.
    Answers answers{QMessageBox::Yes};
    QVERIFY(window.save());
    QCOMPARE(answers.asked, QStringList());
    QVERIFY(!QFileInfo(path).permission(QFileDevice::WriteOwner));
    QCOMPARE(fileBytes(path), before);
}

// The close question answered "Save" with a protected file's name: that file
// keeps no model, so the window stays open with its work; saved in full, it
// closes.
void TestMdiWindow::closingSavedOnlyAsProtectedStaysOpen()
{
    QPointer<MdiWindow> window = new MdiWindow;
    window->newFile();
    QVERIFY(window->document()->pushSetProperty(QStringLiteral("laminationLength"), 77.0));
    const QString protectedPath = m_dir.filePath(QStringLiteral("closing.ksts"));
    // The project is new and has no file, so answering Save on closing leads to a file dialog.
    // That dialog gets the protected name.
    FileDialogs::setHandler([&](FileDialogs::Kind, const QString &, const QString &, const QString &) {
        return protectedPath;
    });
    Answers answers{QMessageBox::Save};
    QVERIFY(!window->close());
    FileDialogs::setHandler(nullptr);
    QVERIFY(QFile::exists(protectedPath));
    QVERIFY(window->document()->isModified());
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("closing.kst"))));

    // No dialog handler is needed this time. The protected save has already given the window the
    // name "closing.kst", so Save writes the full project there and the close goes through.
    QVERIFY(window->close());
    QTRY_VERIFY(!window);
    Document reread;
    QVERIFY(reread.load(m_dir.filePath(QStringLiteral("closing.kst"))));
    QCOMPARE(reread.laminationLength(), 77.0);
}

void TestMdiWindow::saveAsProtectedKeepsModelToSave()
{
    const QString path = copyExample(QStringLiteral("full.kst"));
    MdiWindow window;
    QVERIFY(window.loadFile(path));
    const QString protectedPath = m_dir.filePath(QStringLiteral("shared.ksts"));
    // The path is returned only for a Save dialog with the expected caption that starts at the
    // project's own file. Other calls get an empty string, which counts as cancelled and makes
    // saveAs() fail.
    FileDialogs::setHandler([&](FileDialogs::Kind kind, const QString &caption, const QString &dir, const QString &) {
        if (kind != FileDialogs::Kind::Save || caption != QStringLiteral("Save As"))
            return QString();
        return dir == path ? protectedPath : QString();
    });
    Answers answers{QMessageBox::Ok};
    QVERIFY(window.saveAs());
    FileDialogs::setHandler(nullptr);

    Document reread;
    QVERIFY(reread.load(protectedPath));
    QVERIFY(reread.isProtected());
    QVERIFY(!reread.previewImage().isNull());
    // The window now names the full project, which still holds unsaved work.
    QCOMPARE(window.currentFile(), m_dir.filePath(QStringLiteral("shared.kst")));
    QVERIFY(window.document()->isModified());
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("shared.kst"))));
    // The protected save only renamed the window's project to "shared.kst". The file itself comes
    // into being with this save.
    QVERIFY(window.save());
    Document full;
    QVERIFY(full.load(m_dir.filePath(QStringLiteral("shared.kst"))));
    QVERIFY(!full.isProtected());
    QCOMPARE(full.statorNumberSlots(), 36);
}

void TestMdiWindow::closingRefusedDuringGeneration()
{
    auto *window = new MdiWindow;
    QPointer<MdiWindow> guard(window);
    QVERIFY(window->loadFile(exampleProjectPath()));
    bool closed = true;
    // The signal is emitted in the middle of generateMotorGeometry(), so close() is called while
    // the regions are being made. `closed` starts as true, so the case also fails if the signal
    // never comes.
    connect(window->document(), &Document::generateMotorGeometryStarted, this,
            [window, &closed] { closed = window->close(); });
    window->document()->setStatorNumberSlots(24);
    QVERIFY(window->document()->generateMotorGeometry());
    QVERIFY(!closed);
    QVERIFY(guard);
    window->document()->setModified(false);
    delete window;
}

namespace {
// The jobs that can be under way when the window is destroyed. The first four are held back on the
// blocked pool, the import needs no held pool, and the last three are exports whose own nested
// event loop deletes the window.
enum class Work {
    Generation,
    EndInductance,
    RegionPictures,
    MeshPictures,
    LegacyImport,
    MatExportAwaitingInductance,
    MatExportWriting,
    DxfExportWriting
};

// True while a file is written under the busy cursor of an export.
bool exportUnderWay()
{
    // There is no override cursor outside a long operation, so null means no export. Any other
    // busy cursor would count too, which is why runHeldExport() also checks that a file dialog has
    // been answered.
    const QCursor *cursor = QGuiApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::BusyCursor;
}

// An export started from the window's loop (with the pool held by the
// caller), the file dialogs answering `target`.  On the loop's second turn
// with the export under way, `meanwhile` runs: it lets the pool go.
struct HeldExport
{
    bool asked = false;    // a file dialog was answered
    bool done = false;     // the export's call returned
    bool exported = false; // what it returned
    int turns = 0;         // turns of the loop with the export under way
};

// Starts an export from the event loop and acts while it waits. The export runs a nested loop, so
// the timer goes on ticking inside its call; if `meanwhile` did not free the pool, the export
// would not finish. Callers must have the pool held beforehand, or the file may be written before
// the second tick.
void runHeldExport(HeldExport *held, const QString &target, const std::function<bool()> &startExport,
                   const std::function<void()> &meanwhile)
{
    FileDialogs::setHandler([held, target](FileDialogs::Kind, const QString &, const QString &, const QString &) {
        held->asked = true;
        return target;
    });
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        // The turn is counted last, so ticks before the dialog, after the return or without the
        // busy cursor add nothing. The first counted tick gives 1 and returns, the second gives 2
        // and goes on, the third gives 3 and returns, so `meanwhile` runs once. Waiting for the
        // second shows that the loop really keeps turning.
        if (!held->asked || held->done || !exportUnderWay() || ++held->turns != 2)
            return;
        meanwhile();
    });
    ticks.start(1);
    // Started from the loop rather than called here, so that the wait below and the timer are
    // already at work. With `ticks` as context, a start that has not fired is dropped with the
    // timer.
    QTimer::singleShot(0, &ticks, [&] {
        held->exported = startExport();
        held->done = true;
    });
    // The caller checks `done`.
    static_cast<void>(QTest::qWaitFor([held] { return held->done; }, 60000));
    ticks.stop();
    FileDialogs::setHandler(nullptr);
}
}
// The macro specialises a template in the global namespace, so it stands outside the unnamed one.
// It has to come before the addColumn<Work>() call that needs the type.
Q_DECLARE_METATYPE(Work)

void TestMdiWindow::destroyedDuringBackgroundWork_data()
{
    QTest::addColumn<Work>("work");
    QTest::newRow("motor generation") << Work::Generation;
    QTest::newRow("end inductance") << Work::EndInductance;
    QTest::newRow("region pictures") << Work::RegionPictures;
    QTest::newRow("mesh pictures") << Work::MeshPictures;
    QTest::newRow("legacy import") << Work::LegacyImport;
    QTest::newRow("MAT export awaiting the end inductance") << Work::MatExportAwaitingInductance;
    QTest::newRow("MAT export writing") << Work::MatExportWriting;
    QTest::newRow("DXF export writing") << Work::DxfExportWriting;
}

// The window goes while its work waits on the pool (or its import's helper
// runs): the work ends without it, and whatever it leaves goes (the
// sanitizers' run checks both).
void TestMdiWindow::destroyedDuringBackgroundWork()
{
    QFETCH(Work, work);
    const QString path = copyExample(QStringLiteral("destroyed.kst"));
    // The view stands apart from the window and outlives it. It does not own the scene set on it,
    // so the scene still goes with its window.
    QGraphicsView view;
    view.resize(400, 400);
    auto *window = new MdiWindow;
    // Created at a different point in each branch: after the preparation that itself needs the
    // pool, but before the job that is to be caught waiting.
    std::unique_ptr<PoolBlocker> hold;
    auto showScene = [&](QGraphicsScene *scene) {
        view.setScene(scene);
        view.fitInView(scene->sceneRect());
        view.show();
        return QTest::qWaitForWindowExposed(&view);
    };
    if (work == Work::MatExportAwaitingInductance || work == Work::MatExportWriting
        || work == Work::DxfExportWriting) {
        // The window goes from its own export's loop, while the file waits
        // for the end inductance or for its write on the held pool.
        QVERIFY(window->loadFile(path));
        Document *document = window->document();
        const bool dxf = work == Work::DxfExportWriting;
        if (!dxf) {
            document->setMode(Document::Mode::Mesh);
            QTRY_VERIFY(!document->isBusy());
            document->setMode(Document::Mode::Winding);
        }
        Winding *winding = document->winding();
        // Finishes any pending inductance while the pool is still free. The extra turn below then
        // makes it pending again for the one row that wants the export to wait for it.
        winding->settleEndInductance();
        if (work == Work::MatExportAwaitingInductance)
            winding->setNumberTurns(winding->numberTurns() + 1);
        const QString target = m_dir.filePath(dxf ? QStringLiteral("destroyed-export.dxf")
                                                  : QStringLiteral("destroyed-export.mat"));
        FileDialogs::setHandler([&](FileDialogs::Kind, const QString &, const QString &, const QString &) {
            return target;
        });
        hold = std::make_unique<PoolBlocker>();
        QPointer<MdiWindow> guard(window);
        QTimer turns;
        // The first tick that sees the export under way deletes the window from inside that
        // window's own call, and then frees the pool so the job can end. Later ticks stop at the
        // null guard.
        connect(&turns, &QTimer::timeout, this, [&] {
            if (!guard || !exportUnderWay())
                return;
            delete window;
            hold->release();
        });
        turns.start(1);
        bool done = false;
        QTimer::singleShot(0, this, [&] {
            if (dxf)
                window->exportToDXF(QString());
            else
                window->exportToMAT(QString());
            // Reached only if the export's call returns after its window is gone. Its result does
            // not matter here.
            done = true;
        });
        QTRY_VERIFY(done);
        FileDialogs::setHandler(nullptr);
        QVERIFY(!guard);
        hold.reset();
        QCoreApplication::sendPostedEvents();
        // Deferred deletions are not delivered by the plain sendPostedEvents() call made outside
        // an event loop, so they are asked for by type. Objects released by the window are gone
        // before the case ends.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return;
    }
    if (work == Work::LegacyImport) {
        const QString mat = m_dir.filePath(QStringLiteral("destroyed.mat"));
        QVERIFY(writeLegacyProject(mat));
        window->importFromMAT(mat);
        QVERIFY(window->isImporting());
    } else if (work == Work::Generation) {
        // Background generation has to be switched on and the pool held before the load, because
        // loading is what starts the generation.
        window->document()->setGenerateInBackground(true);
        hold = std::make_unique<PoolBlocker>();
        QVERIFY(window->loadFile(path));
        QVERIFY(window->document()->isGeneratingMotorGeometry());
    } else {
        QVERIFY(window->loadFile(path));
        Document *document = window->document();
        if (work == Work::EndInductance) {
            hold = std::make_unique<PoolBlocker>();
            document->winding()->setNumberTurns(document->winding()->numberTurns() + 1);
            // The calculation is first scheduled and started later from the event loop, so the
            // running state has to be waited for.
            QTRY_VERIFY(document->winding()->isEndInductanceRunning());
        } else if (work == Work::RegionPictures) {
            // The regions are told to draw from pictures, which are made on the pool. The scene is
            // shown before the pool is held, so the first painting has gone by; grabbing the
            // viewport then forces a new one whose pictures have to wait.
            for (const QSharedPointer<Subdomain> &region : document->subdomains())
                region->setDrawnFromPictures(true);
            QVERIFY(showScene(window->motorScene()));
            hold = std::make_unique<PoolBlocker>();
            view.viewport()->grab();
            QVERIFY(RegionPictureMaker::isMaking(window->motorScene()));
        } else {
            document->setMode(Document::Mode::Mesh);
            QVERIFY(!document->isBusy());
            auto *item = dynamic_cast<GraphicsMeshItem *>(window->meshScene()->meshItem());
            QVERIFY(item);
            // A threshold of 0 makes the mesh draw from a picture whatever its size. With the pool
            // held the picture cannot be ready after the grab, which the last check confirms.
            item->setPictureThreshold(0);
            QVERIFY(showScene(window->meshScene()));
            hold = std::make_unique<PoolBlocker>();
            view.viewport()->grab();
            QVERIFY(!item->isPictureDrawn());
        }
    }
    // Its queued start reaches the pool.
    QCoreApplication::processEvents();
    // The window goes first and the pool is freed afterwards. The other way round, the job could
    // finish before the window was destroyed and the case would show nothing.
    delete window;
    hold.reset();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A project opened and its window destroyed at once, again and again, with
// its regions searched at once or in the background: what the load left
// running (a copy of the regions on a pool thread, the end inductance) ends
// without the window.
void TestMdiWindow::openThenDestroyRepeatedly()
{
    const QString path = copyExample(QStringLiteral("repeated.kst"));
    for (int i = 0; i < 24; ++i) {
        auto window = std::make_unique<MdiWindow>();
        // Even rounds generate the regions during the load and odd ones in the background, which
        // makes 12 of each. The window is destroyed at the end of the round, straight after
        // loading.
        window->document()->setGenerateInBackground(i % 2 == 1);
        QVERIFY(window->loadFile(path));
    }
    // The tasks must have ended before the posted events are sent, since a task may post its
    // result to this thread as its last step.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A large machine's regions do not all go in the turn that deletes its window:
// they go a slice per turn of the event loop after it.
void TestMdiWindow::closedWindowLetsGoOfItsRegionsStepwise()
{
    auto *window = new MdiWindow;
    QVERIFY(window->loadFile(copyExample(QStringLiteral("stepwise.kst"))));
    Document *document = window->document();
    // A machine of 144 slots, each slot's and pole's regions drawn.
    document->setStatorOuterDiameter(660);
    // The sizes have to fit together: a bore of 540 around a rotor of 536 leaves a gap of 2 on
    // either side. With 24 pole pairs, that is 48 poles, the 144 slots give 3 slots per pole.
    document->setStatorInnerDiameter(540);
    document->setRotorOuterDiameter(536);
    document->setRotorInnerDiameter(420);
    document->setStatorNumberSlots(144);
    document->setRotorNumberPolePairs(24);
    document->setStatorScript(QStringLiteral("semi_closed_round_slot.js"));
    document->setRotorScript(QStringLiteral("interior_v.js"));
    QVERIFY(document->generateMotorGeometry());
    QTRY_VERIFY(!document->isBusy());
    // Weak pointers, so that watching the regions does not keep them alive.
    QVector<QWeakPointer<Subdomain>> regions;
    for (const QSharedPointer<Subdomain> &region : document->subdomains())
        regions << region;
    // With more than two slices of regions, a release of at most one slice per turn needs three
    // turns or more. A smaller machine could pass without showing any steps.
    QVERIFY2(regions.size() > 2 * StepwiseRelease::Slice, qPrintable(QString::number(regions.size())));
    const auto alive = [&regions] {
        return int(std::count_if(regions.cbegin(), regions.cend(), [](const QWeakPointer<Subdomain> &r) {
            return !r.isNull();
        }));
    };
    document->setModified(false);
    delete window;
    // Deleting the window frees no region at once: something that outlives the window has taken
    // them over.
    QCOMPARE(alive(), regions.size());
    int left = alive();
    int turns = 0;
    // The limit on turns makes a release that has stalled fail at the last check instead of
    // hanging the run.
    while (left > 0 && turns < 10000) {
        QCoreApplication::processEvents();
        const int now = alive();
        QVERIFY2(left - now <= StepwiseRelease::Slice, qPrintable(QStringLiteral("%1 in one turn").arg(left - now)));
        left = now;
        ++turns;
    }
    QCOMPARE(left, 0);
}

// The export passes through the pages to regenerate the motor and build the
// mesh: the window stays on its page, and a page never shown is not built.
void TestMdiWindow::exportBuildsNoPageItPassesThrough()
{
    MdiWindow window;
    QVERIFY(window.loadFile(exampleProjectPath()));
    window.resize(900, 600);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Document *document = window.document();
    QCOMPARE(document->mode(), Document::Mode::GeometryMotor);
    QWidget *shown = window.findChild<QStackedWidget *>(QStringLiteral("viewersWidget"))->currentWidget();
    // The count of page viewers is compared after the export. A page built on the way would raise
    // it, even if the first page were shown again at the end.
    const int pages = window.findChildren<PageViewer *>().size();
    const QString target = m_dir.filePath(QStringLiteral("passing.mat"));
    FileDialogs::setHandler([&](FileDialogs::Kind, const QString &, const QString &, const QString &) {
        return target;
    });
    const bool exported = window.exportToMAT(QString());
    // Cleared before the checks, because a failing one returns at once and the handler refers to
    // the local `target`.
    FileDialogs::setHandler(nullptr);
    QVERIFY(exported);
    QVERIFY(QFile::exists(target));
    QCOMPARE(document->mode(), Document::Mode::GeometryMotor);
    QCOMPARE(window.findChildren<PageViewer *>().size(), pages);
    QCOMPARE(window.findChild<QStackedWidget *>(QStringLiteral("viewersWidget"))->currentWidget(), shown);
    document->setModified(false);
}

void TestMdiWindow::closingAndExportWaitForTheMeshBuild()
{
    // The window's events go on while the mesh builds: closing the window or
    // exporting the half-built mesh then is refused.
    if (QThread::idealThreadCount() < 2)
        QSKIP("the mesh items are built on the GUI thread with one core");
    auto *window = new MdiWindow;
    QPointer<MdiWindow> guard(window);
    QVERIFY(window->loadFile(exampleProjectPath()));
    int dialogs = 0;
    const QString target = m_dir.filePath(QStringLiteral("during.mat"));
    FileDialogs::setHandler([&](FileDialogs::Kind, const QString &, const QString &, const QString &) {
        ++dialogs;
        return target;
    });
    // Both start as true, so the checks below fail if the callback does not run. The dialog
    // counter adds that the export is refused before it asks for a name.
    bool closed = true, exported = true;
    DuringMeshBuild during(window->document(), [&] {
        closed = window->close();
        exported = window->exportToMAT(QString());
    });
    window->document()->setMode(Document::Mode::Mesh);
    FileDialogs::setHandler(nullptr);
    QVERIFY(during.ran());
    QVERIFY(!closed);
    QVERIFY(!exported);
    QCOMPARE(dialogs, 0);
    QVERIFY(!QFile::exists(target));
    QVERIFY(guard);
    // Changing the mode returns with the mesh complete, although the window's events were handled
    // meanwhile. The refusals were therefore tied to the build and not lasting.
    QVERIFY(!window->document()->isBusy());
    window->document()->setModified(false);
    delete window;
}

void TestMdiWindow::matFileWrittenOffTheWindowThread()
{
    MdiWindow window;
    QVERIFY(window.loadFile(exampleProjectPath()));
    Document *document = window.document();
    // The mesh first, so that the export only writes; from the winding page,
    // where an edit builds nothing.
    document->setMode(Document::Mode::Mesh);
    QTRY_VERIFY(!document->isBusy());
    document->setMode(Document::Mode::Winding);
    const QString target = m_dir.filePath(QStringLiteral("offthread.mat"));
    // The window's loop turns while the file waits for the held pool (under
    // the busy cursor of a write in progress); then, from that loop, an edit
    // is made and the pool let go.  The export waits for the end inductance
    // the page asked for: it is made before the pool is held.
    document->winding()->settleEndInductance();
    PoolBlocker blocker;
    bool writtenEarly = true;
    HeldExport held;
    // The second function looks for the file and makes its edit before it lets the pool go. Once
    // the pool is free the write may start at any moment, and neither step would prove anything.
    runHeldExport(&held, target, [&] { return window.exportToMAT(QString()); }, [&] {
        writtenEarly = QFile::exists(target);
        // An edit meanwhile is no part of the file.
        document->setStatorNumberSlots(48);
        blocker.release();
    });
    QVERIFY(held.done);
    QVERIFY(held.turns >= 2);
    QVERIFY(!writtenEarly);
    QVERIFY(held.exported);
    const QJsonObject summary = matModelSummary(target);
    // The document has 48 slots by now. The file still says 36 because the export took its data
    // before it began to wait.
    QCOMPARE(summary.value("Ns").toDouble(), 36.0);
    QVERIFY(summary.value("triangles").toInt() > 100);
    QVERIFY(summary.value("smallestRegion").toInt() >= 1);
    document->setModified(false);
}

// The export waits for the end inductance that an edit just asked for while
// the window's loop turns: the file gets the value of the winding it holds,
// also when an edit meanwhile drops that calculation.
void TestMdiWindow::matExportTakesThePendingEndInductance()
{
    // Three values of the turns follow one another. With n turns settled, the edit before the
    // export asks for n + 1 and the edit during it sets n + 2; the file has to hold n + 1 and the
    // inductance that belongs to it.
    MdiWindow window;
    QVERIFY(window.loadFile(exampleProjectPath()));
    Document *document = window.document();
    document->setMode(Document::Mode::Mesh);
    QTRY_VERIFY(!document->isBusy());
    document->setMode(Document::Mode::Winding);
    Winding *winding = document->winding();
    winding->settleEndInductance();
    const int turns = winding->numberTurns();
    winding->setNumberTurns(turns + 1);
    // Scheduled but not yet started, so the export finds it still to be done.
    QVERIFY(winding->isEndInductanceScheduled());
    const QString target = m_dir.filePath(QStringLiteral("pending.mat"));
    PoolBlocker blocker;
    bool pendingWhileExporting = false;
    HeldExport held;
    runHeldExport(&held, target, [&] { return window.exportToMAT(QString()); }, [&] {
        pendingWhileExporting = winding->isEndInductanceRunning();
        winding->setNumberTurns(turns + 2);
        blocker.release();
    });
    QVERIFY(held.done);
    QVERIFY(held.turns >= 2);
    QVERIFY(pendingWhileExporting);
    QVERIFY(held.exported);
    const QJsonObject summary = matModelSummary(target);
    // With 2 layers and 10 turns at the start, for example, the file must say 2 * 11 = 22 and not
    // the 24 of the later edit.
    QCOMPARE(summary.value("W").toDouble(), double(winding->numberLayers() * (turns + 1)));
    // The document is taken back to the winding that was exported and its inductance calculated
    // anew, which gives a value to compare with the file's.
    winding->setNumberTurns(turns + 1);
    winding->settleEndInductance();
    // qFuzzyCompare() is a relative comparison and does not work against zero, so a zero is ruled
    // out first.
    QVERIFY(winding->endInductance() > 0);
    QVERIFY2(qFuzzyCompare(summary.value("Lsew").toDouble(), winding->endInductance()),
             qPrintable(QStringLiteral("%1 %2").arg(summary.value("Lsew").toDouble()).arg(winding->endInductance())));
    document->setModified(false);
}

// The file's tables are made from the mesh on the pool: no build changes the
// mesh before they are made; an edit's build follows the export.
void TestMdiWindow::meshKeptAsItIsDuringMatExport()
{
    MdiWindow window;
    QVERIFY(window.loadFile(exampleProjectPath()));
    Document *document = window.document();
    document->setAutoSizeBoundMesh(false);
    document->setMode(Document::Mode::Mesh);
    QTRY_VERIFY(!document->isBusy());
    // Settled before the pool is held, as the export would otherwise wait for this value as well.
    document->winding()->settleEndInductance();
    const int triangles = meshTables(document->cdt()).triangles.size();
    QVERIFY(triangles > 100);
    const QString target = m_dir.filePath(QStringLiteral("kept.mat"));
    HeldExport held;
    bool builtDuringExport = false;
    bool builtAfterExport = false;
    // Sorts mesh builds by the state of the export. One that starts after the dialog was answered
    // and before the call returns breaks the rule; one that starts after the return is the build
    // that the edit asked for.
    connect(document, &Document::buildingMeshChanged, this, [&](bool building) {
        builtDuringExport = builtDuringExport || (building && held.asked && !held.done);
        builtAfterExport = builtAfterExport || (building && held.done);
    });
    PoolBlocker blocker;
    runHeldExport(&held, target, [&] { return window.exportToMAT(QString()); }, [&] {
        // The pool is freed first here, so the tables are being made while the edit asks for a
        // finer or coarser mesh. The document is still on its mesh page, where such an edit leads
        // to a build.
        blocker.release();
        document->setSizeBoundMesh(document->sizeBoundMesh() * 1.5);
    });
    QVERIFY(held.done);
    QVERIFY(held.exported);
    QVERIFY(!builtDuringExport);
    QCOMPARE(matModelSummary(target).value("triangles").toInt(), triangles);
    QTRY_VERIFY(builtAfterExport);
    // The rebuild may take longer than the default wait of five seconds.
    QTRY_VERIFY_WITH_TIMEOUT(!document->isBusy(), 60000);
    document->setModified(false);
}

// The DXF file is written on the pool while the window's loop turns, of the
// drawing at the moment of the export.
void TestMdiWindow::dxfFileWrittenOffTheWindowThread()
{
    MdiWindow window;
    QVERIFY(window.loadFile(exampleProjectPath()));
    Document *document = window.document();
    const QString target = m_dir.filePath(QStringLiteral("offthread.dxf"));
    PoolBlocker blocker;
    bool writtenEarly = true;
    HeldExport held;
    runHeldExport(&held, target, [&] { return window.exportToDXF(QString()); }, [&] {
        writtenEarly = QFile::exists(target);
        // An edit meanwhile is no part of the file.
        document->setStatorNumberSlots(48);
        blocker.release();
    });
    QVERIFY(held.done);
    QVERIFY(held.turns >= 2);
    QVERIFY(!writtenEarly);
    QVERIFY(held.exported);
    // The same drawing as an export of the unchanged example.
    Document reference;
    QVERIFY(reference.load(exampleProjectPath()));
    // Generated on this thread, so that the reference drawing is complete when the call returns
    // and can be written straight away.
    reference.setGenerateInBackground(false);
    QVERIFY(reference.generateMotorGeometry());
    const QString expected = m_dir.filePath(QStringLiteral("reference.dxf"));
    QVERIFY(exportToDxf(&reference, expected));
    // Byte for byte, which also requires that nothing in a DXF file depends on its name or on when
    // it was written.
    QCOMPARE(fileBytes(target), fileBytes(expected));
    document->setModified(false);
}

void TestMdiWindow::newProjectsAreNumbered()
{
    QPointer<MdiWindow> first = new MdiWindow;
    first->newFile();
    const QString name = first->currentFileBaseName();
    QVERIFY2(name.startsWith(QLatin1String("new_motor_")), qPrintable(name));
    // The prefix "new_motor_" has 10 characters, so the rest is the number. The case counts from
    // whatever number it meets, since earlier cases have created new projects too.
    const int number = name.mid(10).toInt();
    QVERIFY(number >= 1);
    QCOMPARE(first->currentFile(), name + QStringLiteral(".kst"));
    QCOMPARE(first->windowTitle(), QStringLiteral("[*]") + name);
    QVERIFY(first->isUntitled());
    QVERIFY(!first->isWindowModified());
    // A motor of default dimensions, generated and not counted as an edit.
    QVERIFY(!first->document()->subdomains().isEmpty());
    QVERIFY(!first->document()->isModified());
    QVERIFY(!first->canUndo());

    MdiWindow second;
    second.newFile();
    QCOMPARE(second.currentFileBaseName(), QStringLiteral("new_motor_%1").arg(number + 1));
    // An unchanged new project closes without a question; its number is not
    // given again.
    Answers answers{QMessageBox::Save};
    QVERIFY(first->close());
    QVERIFY(answers.asked.isEmpty());
    QTRY_VERIFY(!first);
    MdiWindow third;
    third.newFile();
    // With n for the first window, the second has n + 1 and this one n + 2, although the window
    // that held n is closed.
    QCOMPARE(third.currentFileBaseName(), QStringLiteral("new_motor_%1").arg(number + 2));
}

// `written` is the file the dialog's name leads to and `current` the name the window holds
// afterwards; they differ for a protected file. A missing or foreign suffix is completed by
// appending, so "a.txt" becomes "a.txt.kst", while "B.KST" counts as complete. An empty `typed`
// stands for a cancelled dialog.
void TestMdiWindow::saveAsNames_data()
{
    QTest::addColumn<bool>("newProject");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::addColumn<bool>("protectedForm");
    QTest::addColumn<QString>("current");
    QTest::newRow("new project, no suffix") << true << "motor" << "motor.kst" << false << "motor.kst";
    QTest::newRow("new project, protected") << true << "motor.ksts" << "motor.ksts" << true << "motor.kst";
    QTest::newRow("other suffix") << true << "a.txt" << "a.txt.kst" << false << "a.txt.kst";
    QTest::newRow("project, suffix in capitals") << false << "B.KST" << "B.KST" << false << "B.KST";
    QTest::newRow("project into a folder named like a protected file")
        << false << "designs.ksts/c.ksts" << "designs.ksts/c.ksts" << true << "designs.ksts/c.kst";
    QTest::newRow("cancelled") << true << "" << "" << false << "";
}

// Save as proposes the project's own file, or for a new project the last
// project folder and its generated name; the suffix is completed, and a
// protected file leaves the window with the full project's name.
void TestMdiWindow::saveAsNames()
{
    QFETCH(bool, newProject);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QFETCH(bool, protectedForm);
    QFETCH(QString, current);
    const QString folder = m_dir.filePath(QStringLiteral("saved"));
    // Rows share this folder, so what the last one saved is removed before the files are counted
    // below.
    QDir(folder).removeRecursively();
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/designs.ksts")));
    QSettings().setValue(QStringLiteral("Settings/PathProject"), folder);
    // An older top-level key of the same name is dropped first.
    QSettings().setValue(QStringLiteral("PathProject"), QStringLiteral("/somewhere/else"));

    MdiWindow window;
    QString before;
    if (newProject) {
        window.newFile();
        before = folder + QDir::separator() + window.currentFileBaseName();
    } else {
        before = copyExample(QStringLiteral("saved/p.kst"));
        QVERIFY(window.loadFile(before));
    }
    QStringList proposals;
    // A proposal is recorded only when kind, caption and filter are the expected ones. A wrong one
    // shows up as a missing entry in the comparison below.
    FileDialogs::setHandler([&](FileDialogs::Kind kind, const QString &caption, const QString &dir, const QString &filter) {
        if (kind == FileDialogs::Kind::Save && caption == QStringLiteral("Save As")
            && filter == QStringLiteral("Kestrix Design Studio file (*.kst)"))
            proposals << dir;
        return typed.isEmpty() ? QString() : folder + QLatin1Char('/') + typed;
    });
    Answers answers{QMessageBox::Ok};
    QCOMPARE(window.saveAs(), !typed.isEmpty());
    QCOMPARE(proposals, QStringList{before});
    if (newProject)
        QVERIFY(!QSettings().contains(QStringLiteral("PathProject")));
    if (typed.isEmpty()) {
        // A cancelled dialog writes nothing: the folder holds no file for a new project and just
        // the copied "p.kst" for a loaded one.
        QVERIFY(QDir(folder).entryList(QDir::Files).size() == (newProject ? 0 : 1));
        QCOMPARE(window.isUntitled(), newProject);
        return;
    }
    // At most the note that a protected file keeps no model.
    QCOMPARE(answers.asked.size(), protectedForm ? 1 : 0);
    const QString path = folder + QLatin1Char('/') + written;
    Document reread;
    QVERIFY(reread.load(path));
    QCOMPARE(reread.isProtected(), protectedForm);
    QCOMPARE(!reread.previewImage().isNull(), protectedForm);
    // A protected file has no model, so the slots are compared only for the full form.
    if (!protectedForm)
        QCOMPARE(reread.statorNumberSlots(), window.document()->statorNumberSlots());
    QCOMPARE(window.currentFile(), folder + QLatin1Char('/') + current);
    QVERIFY(!window.isUntitled());
    QCOMPARE(QSettings().value(QStringLiteral("Settings/PathProject")).toString(), QFileInfo(path).absolutePath());
    // The next Save writes the window's file in the full form, without asking.
    proposals.clear();
    // After "motor.ksts", for instance, this writes "motor.kst". The window's name is settled, so
    // no dialog comes up again.
    QVERIFY(window.save());
    QVERIFY(proposals.isEmpty());
    Document full;
    QVERIFY(full.load(window.currentFile()));
    QVERIFY(!full.isProtected());
}

// `folder` says which source the proposed folder comes from, and `typed` is the name given
// relative to the test's export folder. An empty `written` expects no file, because the dialog was
// cancelled or because the target's folder is missing.
void TestMdiWindow::dxfExportNames_data()
{
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("folder"); // "remembered", "suite" or "home"
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::newRow("project name, suffix in capitals kept") << "" << "remembered" << "M.DXF" << "M.DXF";
    QTest::newRow("another suffix gets .dxf") << "" << "remembered" << "M.dwg" << "M.dwg.dxf";
    QTest::newRow("no suffix") << "" << "remembered" << "plain" << "plain.dxf";
    QTest::newRow("slave title proposed") << "Motor 1" << "remembered" << "m1" << "m1.dxf";
    QTest::newRow("the suite's DXF folder") << "" << "suite" << "s" << "s.dxf";
    QTest::newRow("no folder at all: home") << "" << "home" << "h" << "h.dxf";
    QTest::newRow("a folder that is not there") << "" << "remembered" << "missing/x.dxf" << "";
    QTest::newRow("cancelled") << "" << "remembered" << "" << "";
}

// The DXF export proposes the remembered export folder (else the suite's DXF
// folder, else home) with the project's or the slave's name, and writes the
// motor there; a file that cannot be written is reported.
void TestMdiWindow::dxfExportNames()
{
    QFETCH(QString, hint);
    QFETCH(QString, folder);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    const QString exports = m_dir.filePath(QStringLiteral("exports"));
    QDir(exports).removeRecursively();
    QVERIFY(QDir().mkpath(exports));
    const QString suite = m_dir.filePath(QStringLiteral("suite"));
    // Removed so that the DXF folder inside it does not exist beforehand; the check after the
    // export then shows that it was created.
    QDir(suite).removeRecursively();
    QVERIFY(QDir().mkpath(suite));
    QString expectedFolder;
    if (folder == QLatin1String("remembered")) {
        QSettings().setValue(QStringLiteral("Settings/PathExportDXF"), exports);
        expectedFolder = exports;
    } else if (folder == QLatin1String("suite")) {
        QSettings(QCoreApplication::organizationName(), QStringLiteral("Kestrix-PM"))
            .setValue(QStringLiteral("RootPath"), suite);
        expectedFolder = suite + QStringLiteral("/DXF");
    } else {
        expectedFolder = QDir::homePath();
    }
    // Without a RootPath, adding "/DXF" to an empty string would name a folder at the root of the
    // file system. Its state is noted here, and the export must not change it.
    const bool rootFolderBefore = QFileInfo::exists(QStringLiteral("/DXF"));

    MdiWindow window;
    QVERIFY(window.loadFile(copyExample(QStringLiteral("dxfproject.kst"))));
    QStringList proposals;
    FileDialogs::setHandler([&](FileDialogs::Kind kind, const QString &caption, const QString &dir, const QString &filter) {
        if (kind == FileDialogs::Kind::Save && caption == QStringLiteral("Export to DXF")
            && filter == QStringLiteral("DXF file (*.dxf)"))
            proposals << dir;
        return typed.isEmpty() ? QString() : exports + QLatin1Char('/') + typed;
    });
    Answers answers{QMessageBox::Ok};
    QCOMPARE(window.exportToDXF(hint), !written.isEmpty());
    const QString base = hint.isEmpty() ? QStringLiteral("dxfproject") : hint;
    QCOMPARE(proposals, QStringList{expectedFolder + QDir::separator() + base});
    QCOMPARE(QFileInfo::exists(QStringLiteral("/DXF")), rootFolderBefore);
    if (folder == QLatin1String("suite"))
        QVERIFY(QFileInfo(expectedFolder).isDir());
    // Two different endings meet here. A cancelled dialog leaves no file and shows no box, while a
    // folder that is missing leads to one box and is not created.
    if (written.isEmpty()) {
        QCOMPARE(QDir(exports).entryList(QDir::Files), QStringList());
        if (!typed.isEmpty()) {
            // The file by its full path, then the reason.
            QCOMPARE(answers.asked.size(), 1);
            QVERIFY2(answers.asked.first().startsWith(QStringLiteral("Can't open file %1 for writing.\n")
                                                          .arg(QDir::toNativeSeparators(exports + QLatin1Char('/') + typed))),
                     qPrintable(answers.asked.first()));
        }
        QVERIFY(!QFileInfo::exists(exports + QStringLiteral("/missing")));
        return;
    }
    QVERIFY(answers.asked.isEmpty());
    QCOMPARE(QDir(exports).entryList(QDir::Files), QStringList{written});
    QVERIFY(fileBytes(exports + QLatin1Char('/') + written).contains("ENTITIES"));
    // The folder actually used is remembered, also in the rows that started from the suite's
    // folder or from home.
    QCOMPARE(QSettings().value(QStringLiteral("Settings/PathExportDXF")).toString(), exports);
    QVERIFY(!QSettings().contains(QStringLiteral("PathExportDXF")));
}

void TestMdiWindow::importFromMat_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("kind"); // "whole", "damaged" or "missing"
    QTest::addColumn<QString>("message");
    QTest::newRow("suffix in capitals") << "sim.MAT" << "whole" << "";
    QTest::newRow("two dots") << "sim.v2.mat" << "whole" << "";
    QTest::newRow("damaged") << "damaged.mat" << "damaged" << "\"Simulation.Mesh\" is missing";
    QTest::newRow("missing file") << "missing.mat" << "missing" << "";
}

// An imported project takes the name of its MAT file with the project suffix,
// beside it, and stays untitled and modified until it is saved; a file that
// cannot be imported is reported with the field at fault.
void TestMdiWindow::importFromMat()
{
    QFETCH(QString, file);
    QFETCH(QString, kind);
    QFETCH(QString, message);
    const QString path = m_dir.filePath(file);
    // For "missing" nothing is written, so the import is given a path without a file.
    if (kind != QLatin1String("missing"))
        QVERIFY(writeLegacyProject(path, kind == QLatin1String("damaged")));

    MdiWindow window;
    Answers answers{QMessageBox::Ok};
    // Connected before the import starts, so that its end cannot be missed. The import runs in the
    // background and importFromMAT() returns while it is still going on.
    QSignalSpy finished(&window, &MdiWindow::importFinished);
    window.importFromMAT(path);
    QVERIFY(window.isImporting());
    QVERIFY(finished.wait(60000));
    QCOMPARE(finished.first().first().toBool(), kind == QLatin1String("whole"));
    QVERIFY(!window.isImporting());
    if (kind != QLatin1String("whole")) {
        QCOMPARE(answers.asked.size(), 1);
        const QString text = answers.asked.first();
        QVERIFY2(text.startsWith(QStringLiteral("<b>Cannot import file %1.</b>").arg(QDir::toNativeSeparators(path))),
                 qPrintable(text));
        // The box shows rich text, so the reason is escaped in it: the quotes around
        // Simulation.Mesh appear as &quot;.
        QVERIFY2(text.contains(message.toHtmlEscaped()), qPrintable(text));
        QVERIFY(!window.document()->isModified());
        return;
    }
    QVERIFY(answers.asked.isEmpty());
    // Only the last suffix is replaced: "sim.v2.mat" gives "sim.v2.kst" and "sim.MAT" gives
    // "sim.kst".
    const QString project = m_dir.filePath(QFileInfo(file).completeBaseName() + QStringLiteral(".kst"));
    QCOMPARE(window.currentFile(), project);
    QVERIFY(window.isUntitled());
    QVERIFY(window.document()->isModified());
    QVERIFY(window.isWindowModified());
    QCOMPARE(window.document()->statorNumberSlots(), 36);
    QCOMPARE(window.document()->statorScript(), QStringLiteral("parallel_tooth.js"));
    QVERIFY(!window.document()->subdomains().isEmpty());
    QVERIFY(!QFile::exists(project));

    // The first Save asks for the name, starting at that file.
    QStringList proposals;
    // Returning the proposed path stands for a user who accepts the dialog as it opens.
    FileDialogs::setHandler([&](FileDialogs::Kind, const QString &, const QString &dir, const QString &) {
        proposals << dir;
        return dir;
    });
    QVERIFY(window.save());
    QCOMPARE(proposals, QStringList{project});
    Document reread;
    QVERIFY(reread.load(project));
    QCOMPARE(reread.statorNumberSlots(), 36);
    QVERIFY(!window.isUntitled());
}

void TestMdiWindow::matExport_data()
{
    QTest::addColumn<QString>("folder"); // "remembered" or "suite"
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::newRow("suffix in capitals kept") << "remembered" << "M.MAT" << "M.MAT";
    QTest::newRow("another suffix gets .mat") << "remembered" << "M.txt" << "M.txt.mat";
    QTest::newRow("the suite's SimFiles folder") << "suite" << "s" << "s.mat";
    QTest::newRow("under a plain file") << "remembered" << "plain/x.mat" << "";
    QTest::newRow("in a folder that does not exist") << "remembered" << "missing/x.mat" << "";
}

// The MAT export proposes the remembered folder (else the suite's SimFiles),
// brings geometry and mesh up to date from whatever page is shown, writes the
// model and shows the page it started from again.
void TestMdiWindow::matExport()
{
    QFETCH(QString, folder);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    const QString exports = m_dir.filePath(QStringLiteral("mat-exports"));
    QDir(exports).removeRecursively();
    QVERIFY(QDir().mkpath(exports));
    // A plain file in the place of a folder: nothing can be created at "plain/x.mat", on any
    // platform and whatever the user's rights.
    QFile(exports + QStringLiteral("/plain")).open(QIODevice::WriteOnly);
    const QString suite = m_dir.filePath(QStringLiteral("suite"));
    QString expectedFolder = exports;
    if (folder == QLatin1String("remembered")) {
        QSettings().setValue(QStringLiteral("Settings/PathExportMAT"), exports);
    } else {
        QSettings(QCoreApplication::organizationName(), QStringLiteral("Kestrix-PM"))
            .setValue(QStringLiteral("RootPath"), suite);
        expectedFolder = suite + QStringLiteral("/SimFiles");
    }

    MdiWindow window;
    QVERIFY(window.loadFile(copyExample(QStringLiteral("matproject.kst"))));
    Document *document = window.document();
    document->setMode(Document::Mode::Winding);
    // A change the motor has not seen yet: the export regenerates it first.
    document->setStatorNumberSlots(48);
    QVERIFY(document->isGeometryModified());
    QStringList proposals;
    FileDialogs::setHandler([&](FileDialogs::Kind kind, const QString &caption, const QString &dir, const QString &filter) {
        if (kind == FileDialogs::Kind::Save && caption == QStringLiteral("Export to MAT")
            && filter == QStringLiteral("MAT file (*.mat)"))
            proposals << dir;
        return exports + QLatin1Char('/') + typed;
    });
    Answers answers{QMessageBox::Ok};
    QCOMPARE(window.exportToMAT(QString()), !written.isEmpty());
    QCOMPARE(proposals, QStringList{expectedFolder + QDir::separator() + QStringLiteral("matproject")});
    // The export visits other pages to regenerate the motor and build the mesh, but it must end on
    // the winding page, and it does so also when the file could not be written.
    QCOMPARE(document->mode(), Document::Mode::Winding);
    QVERIFY(!document->isGeometryModified());
    QVERIFY(document->isModeChanged());
    if (written.isEmpty()) {
        // The file by its full path, then the reason.
        QCOMPARE(answers.asked.size(), 1);
        QVERIFY2(answers.asked.first().startsWith(QStringLiteral("Can't open file %1 for writing.\n")
                                                      .arg(QDir::toNativeSeparators(exports + QLatin1Char('/') + typed))),
                 qPrintable(answers.asked.first()));
        QVERIFY(!QFileInfo::exists(exports + QStringLiteral("/missing")));
        return;
    }
    QVERIFY(answers.asked.isEmpty());
    QCOMPARE(QSettings().value(QStringLiteral("Settings/PathExportMAT")).toString(), exports);
    const QJsonObject summary = matModelSummary(exports + QLatin1Char('/') + written);
    // The variables are compared as a list, so their order in the file counts as well as their
    // names.
    QCOMPARE(summary.value("order").toVariant().toStringList(),
             (QStringList{"Geometry", "Winding", "MaterialTypes", "SubdomainProperties", "Mesh", "Materials", "Error"}));
    // The edit made just before the export is in the file, which shows that the motor was
    // regenerated before the mesh was built.
    QCOMPARE(summary.value("Ns").toDouble(), 48.0);
    QVERIFY(summary.value("triangles").toInt() > 100);
    QVERIFY(summary.value("smallestRegion").toInt() >= 1);
    document->setModified(false);
}

// Each route is run with the answer No, and the six that can replace also with Yes, which makes 13
// rows. The route's text is not just a label: the test picks its steps from how that text begins
// and ends.
void TestMdiWindow::noWriteReplacesAFileNobodyChose_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("replace");
    const struct
    {
        const char *route;
        const char *target;
        bool canReplace;
    } routes[] = {
        {"older project, page change, close", "legacy.kst", true},
        {"older project, edit, save", "legacy.kst", true},
        {"own file changed on disk, page change, close", "own.kst", true},
        {"own file changed on disk, edit, save", "own.kst", true},
        {"save as, name without suffix", "victim.kst", true},
        {"export to DXF, name without suffix", "victim.dxf", true},
        // Replacing it builds the mesh: the answer No shows enough.
        {"export to MAT, name without suffix", "victim.mat", false},
    };
    for (const auto &route : routes) {
        QTest::addRow("%s, declined", route.route) << route.route << route.target << false;
        if (route.canReplace)
            QTest::addRow("%s, replaced", route.route) << route.route << route.target << true;
    }
}

// A write over a file the user did not choose (the .kst beside an older
// project, the window's own file changed on disk since it was read, a name
// whose suffix was added after the dialog confirmed it) asks first, once; a
// No leaves the file as it was.
void TestMdiWindow::noWriteReplacesAFileNobodyChose()
{
    QFETCH(QString, route);
    QFETCH(QString, target);
    QFETCH(bool, replace);
    const QString folder = m_dir.filePath(QStringLiteral("chosen"));
    QDir(folder).removeRecursively();
    QVERIFY(QDir().mkpath(folder));
    const QString victim = folder + QLatin1Char('/') + target;
    const QByteArray victimBytes("a file the user keeps");

    MdiWindow window;
    const bool older = route.startsWith(QLatin1String("older"));
    const QString opened = folder + (older ? QStringLiteral("/legacy.mtl") : QStringLiteral("/own.kst"));
    QVERIFY(copyExampleProject(opened));
    QVERIFY(window.loadFile(opened));
    // Lets any generation begun by the load finish before the file on disk is changed.
    window.document()->waitForMotorGeometry();
    {
        // Written after the load on purpose. On the "own" routes this replaces the very file the
        // window has just read; on the "older" ones it puts a .kst beside the opened .mtl.
        QFile file(victim);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(victimBytes), qint64(victimBytes.size()));
    }
    // The dialog confirms "victim" without a suffix. The file that would be replaced is
    // "victim.kst", "victim.dxf" or "victim.mat", which the dialog never asked about.
    FileDialogs::setHandler([&](FileDialogs::Kind, const QString &, const QString &, const QString &) {
        return folder + QStringLiteral("/victim");
    });
    Answers answers{replace ? QMessageBox::Yes : QMessageBox::No};

    if (route.endsWith(QLatin1String("page change, close"))) {
        window.toolBox()->setCurrentIndex(1);
        // maybeSave() must allow the close with either answer, since declining to store a mere
        // page change is no reason to keep the window open. An edit is different: save() below
        // reports failure after a No.
        QVERIFY(window.maybeSave());
    } else if (route.endsWith(QLatin1String("edit, save"))) {
        QVERIFY(window.document()->pushSetProperty(QStringLiteral("laminationLength"), 123.0));
        QCOMPARE(window.save(), replace);
    } else if (route.startsWith(QLatin1String("save as"))) {
        QCOMPARE(window.saveAs(), replace);
    } else if (route.contains(QLatin1String("DXF"))) {
        QCOMPARE(window.exportToDXF(QString()), replace);
    } else {
        QCOMPARE(window.exportToMAT(QString()), replace);
    }

    QCOMPARE(answers.asked.size(), 1);
    QVERIFY2(answers.asked.first().contains(QDir::toNativeSeparators(victim)), qPrintable(answers.asked.first()));
    // The file is untouched exactly when the answer was No.
    QCOMPARE(fileBytes(victim) == victimBytes, !replace);
    window.document()->setModified(false);
}

// A dimension confirmed but not applied to the drawing yet is in the DXF file:
// the export draws the model as it is, as the MAT export does.
void TestMdiWindow::dxfExportHasTheDimensionsShown()
{
    MdiWindow window;
    QVERIFY(window.loadFile(copyExample(QStringLiteral("shown.kst"))));
    Document *document = window.document();
    document->waitForMotorGeometry();
    QVERIFY(document->pushSetProperty(QStringLiteral("statorOuterDiameter"), document->statorOuterDiameter() + 20));
    QVERIFY(document->isGeometryModified());
    QString target;
    // The handler refers to `target` itself, so assigning a new path sends the next export to
    // another file without installing it again.
    FileDialogs::setHandler([&](FileDialogs::Kind, const QString &, const QString &, const QString &) { return target; });
    target = m_dir.filePath(QStringLiteral("shown.dxf"));
    QVERIFY(window.exportToDXF(QString()));
    // The same model, drawn on purpose first.
    document->generateMotorGeometry();
    document->waitForMotorGeometry();
    target = m_dir.filePath(QStringLiteral("generated.dxf"));
    QVERIFY(window.exportToDXF(QString()));
    // The first export ran with the geometry still marked as modified, the second after an
    // explicit generation. Equal bytes mean that the first one brought the drawing up to date by
    // itself.
    QCOMPARE(fileBytes(m_dir.filePath(QStringLiteral("shown.dxf"))),
             fileBytes(m_dir.filePath(QStringLiteral("generated.dxf"))));
    document->setModified(false);
}

// A save that fails names the file by its full path, and the reason.
void TestMdiWindow::writeFailureNamesTheFileAndTheReason()
{
    MdiWindow window;
    QVERIFY(window.loadFile(copyExample(QStringLiteral("failing.kst"))));
    window.document()->setModified(true);
    // A relative path, so that the box has to work out the full one. The folder must not exist
    // under the working directory, which the next line makes sure of.
    const QString relative = QStringLiteral("no-such-folder-here/a.kst");
    QVERIFY(!QFileInfo::exists(QFileInfo(relative).path()));
    Answers answers{QMessageBox::Ok};
    QVERIFY(!window.saveFile(relative));
    QCOMPARE(answers.asked.size(), 1);
    const QString text = answers.asked.first();
    QVERIFY2(text.contains(QDir::toNativeSeparators(QFileInfo(relative).absoluteFilePath())), qPrintable(text));
    QVERIFY(!window.document()->saveErrorString().isEmpty());
    QVERIFY2(text.contains(window.document()->saveErrorString()), qPrintable(text));
    window.document()->setModified(false);
}

// The application object comes first because widgets need one, and it is destroyed last, after the
// test object and its temporary folder. The exit code is the one qExec() returns, which is zero
// when no test failed.
int main(int argc, char *argv[])
{
    Application app(argc, argv);
    TestMdiWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mdiwindow.moc"
