// The studio's document windows as the main window names and keeps them:
// projects of the same name are told apart by their folders, a window that
// was never shown leaves the stored size and place alone, and the
// Undo action (a tool button that leaves the focus in the field) works with
// the value typed last.
#include "app/mainwindow.h"
#include "app/mdiwindow.h"
#include "base/messagebox.h"
#include "core/document.h"
#include "core/undostack.h"
#include "editors/motorpageviewer.h"
#include "views/numberedit.h"

#include "../common/projectfiles.h"
#include "../common/trybounds.h"
#include "../common/typetext.h"

#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QSemaphore>
#include <QSettings>
#include <QTabBar>
#include <QThreadPool>
#include <QTimer>
#include <QtTest>

namespace {

const QString kGeometryKey = QStringLiteral("Settings/MainWindowGeometry");
const QString kStateKey = QStringLiteral("Settings/MainWindowState");

QStringList tabTexts(MainWindow &studio)
{
    QStringList texts;
    if (auto *bar = studio.mdiArea()->findChild<QTabBar *>())
        for (int i = 0; i < bar->count(); ++i)
            texts << bar->tabText(i);
    return texts;
}

} // namespace

class TestDocumentWindows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void sameNamedProjectsAreToldApart();
    void neverShownWindowKeepsTheStoredGeometry();
    void undoActionTakesTheTypedValue();
    void regionsAreSearchedWhileTheWindowShows();
    void shownPartsAreBuiltInATurnOfTheirOwn();

private:
    QString copyExample(const QString &relative);
    // Shows the studio at the engineers' usual size and waits until it is
    // the active window.
    static bool showStudio(MainWindow &studio);
    QTemporaryDir m_dir;
};

void TestDocumentWindows::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.filePath(QStringLiteral("settings")));
}

void TestDocumentWindows::init()
{
    QSettings().clear();
    setMessageBoxHandler([](QMessageBox::Icon, const QString &, QMessageBox::StandardButtons) {
        return QMessageBox::Cancel;
    });
}

QString TestDocumentWindows::copyExample(const QString &relative)
{
    const QString path = m_dir.filePath(relative);
    QDir().mkpath(QFileInfo(path).path());
    return copyExampleProject(path) ? path : QString();
}

bool TestDocumentWindows::showStudio(MainWindow &studio)
{
    studio.resize(1280, 800);
    studio.show();
    return QTest::qWaitForWindowActive(&studio);
}

void TestDocumentWindows::sameNamedProjectsAreToldApart()
{
    MainWindow studio;
    studio.resize(1280, 800);
    studio.show();
    const QString first = copyExample(QStringLiteral("rig-a/motor.kst"));
    const QString second = copyExample(QStringLiteral("rig-b/motor.kst"));
    const QString third = copyExample(QStringLiteral("other/rig-a/motor.kst"));
    QVERIFY(studio.loadFile(first));
    QCOMPARE(tabTexts(studio), QStringList({QStringLiteral("motor")}));

    QVERIFY(studio.loadFile(second));
    QCOMPARE(tabTexts(studio), QStringList({QStringLiteral("motor (rig-a)"), QStringLiteral("motor (rig-b)")}));
    QCOMPARE(studio.windowTitle(), QStringLiteral("motor (rig-b) - ") + QCoreApplication::applicationName());

    // Folders of the same name: the whole folder tells them apart.
    QVERIFY(studio.loadFile(third));
    const QStringList texts = tabTexts(studio);
    QCOMPARE(texts.size(), 3);
    QCOMPARE(texts.at(0), QStringLiteral("motor (%1)").arg(QDir::toNativeSeparators(QFileInfo(first).absolutePath())));
    QCOMPARE(texts.at(1), QStringLiteral("motor (rig-b)"));
    QCOMPARE(texts.at(2), QStringLiteral("motor (%1)").arg(QDir::toNativeSeparators(QFileInfo(third).absolutePath())));

    // With the others closed, the name alone again.
    const QList<QMdiSubWindow *> subs = studio.mdiArea()->subWindowList(QMdiArea::CreationOrder);
    QVERIFY(subs.at(1)->close());
    QVERIFY(subs.at(2)->close());
    QTRY_COMPARE(tabTexts(studio), QStringList({QStringLiteral("motor")}));
}

void TestDocumentWindows::neverShownWindowKeepsTheStoredGeometry()
{
    QByteArray geometry;
    QByteArray state;
    {
        MainWindow shown;
        shown.setGeometry(120, 140, 1100, 700);
        shown.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shown));
        QVERIFY(shown.close());
        geometry = QSettings().value(kGeometryKey).toByteArray();
        state = QSettings().value(kStateKey).toByteArray();
        QVERIFY(!geometry.isEmpty());
    }
    {
        // A hidden run: built, given a project, closed, never shown.
        MainWindow hidden;
        hidden.resize(800, 600);
        QVERIFY(hidden.loadFile(exampleProjectPath()));
        QVERIFY(hidden.close());
    }
    QCOMPARE(QSettings().value(kGeometryKey).toByteArray(), geometry);
    QCOMPARE(QSettings().value(kStateKey).toByteArray(), state);
    MainWindow again;
    QCOMPARE(again.size(), QSize(1100, 700));
}

void TestDocumentWindows::undoActionTakesTheTypedValue()
{
    MainWindow studio;
    studio.resize(1280, 800);
    studio.show();
    QApplication::setActiveWindow(&studio);
    QVERIFY(QTest::qWaitForWindowActive(&studio));
    const QString path = copyExample(QStringLiteral("history/motor.kst"));
    QVERIFY(studio.loadFile(path));
    MdiWindow *window = studio.activeMdiWindow();
    Document *document = window->document();
    document->setMode(Document::Mode::GeometryMotor);
    const double length = document->laminationLength();
    QVERIFY(document->pushSetProperty(QStringLiteral("laminationLength"), length + 1));
    auto *field = window->editor(0)->findChild<NumberEdit *>(QStringLiteral("editStatorOuterDiameter"));
    QVERIFY(field);
    const double diameter = document->statorOuterDiameter();
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());
    typeOver(field, QStringLiteral("250"));

    // The value typed is the step undone.
    auto *undoAction = studio.findChild<QAction *>(QStringLiteral("actionUndo"));
    QVERIFY(undoAction && undoAction->menu());
    const int steps = document->undoStack()->count();
    undoAction->trigger();
    QCOMPARE(document->undoStack()->count(), steps + 1);
    QCOMPARE(document->statorOuterDiameter(), diameter);
    QCOMPARE(document->laminationLength(), length + 1);
    QCOMPARE(field->value(), diameter);
    document->setModified(false);
}

namespace {

// What a document window finds when it first shows; the pool is let go then.
class ShowWatch : public QObject
{
public:
    explicit ShowWatch(QSemaphore *hold)
        : m_hold(hold)
    {
        qApp->installEventFilter(this);
    }
    ~ShowWatch() override { qApp->removeEventFilter(this); }

    int shows = 0;
    bool generating = false;
    bool inArea = false;
    int regions = -1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *window = qobject_cast<MdiWindow *>(watched);
        if (window && event->type() == QEvent::Show && shows++ == 0) {
            generating = window->document()->isGeneratingMotorGeometry();
            inArea = qobject_cast<QMdiSubWindow *>(window->parentWidget()) != nullptr;
            regions = int(window->document()->geometryData().subdomains.size());
            m_hold->release();
        }
        return false;
    }

private:
    QSemaphore *m_hold;
};

} // namespace

// The regions of a project opened are searched on the pool while its window
// is built and shown; a studio nobody watches (offscreen) still has them when
// the open returns.
void TestDocumentWindows::regionsAreSearchedWhileTheWindowShows()
{
    MainWindow studio;
    QVERIFY(showStudio(studio));
    const QString path = copyExample(QStringLiteral("overlap/motor.kst"));

    // The pool's one thread is held until the window shows: a search that
    // ran before the window was built would find it held.  (The timer only
    // ends the test of a studio that waits for its regions first.)
    QThreadPool *pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    pool->waitForDone();
    pool->setMaxThreadCount(1);
    QSemaphore hold;
    pool->start([&hold] { hold.acquire(); });
    QTimer::singleShot(30000, &studio, [&hold] { hold.release(); });
    ShowWatch watch(&hold);
    const bool loaded = studio.loadFile(path);
    pool->waitForDone();
    pool->setMaxThreadCount(threads);
    QVERIFY(loaded);
    QVERIFY(watch.shows > 0);
    QVERIFY(watch.inArea);
    QVERIFY(watch.generating);
    QCOMPARE(watch.regions, 0);

    auto *sub = studio.findChild<QMdiArea *>()->currentSubWindow();
    QVERIFY(sub);
    auto *window = qobject_cast<MdiWindow *>(sub->widget());
    QVERIFY(window);
    QVERIFY(!window->document()->isGeneratingMotorGeometry());
    QVERIFY(window->document()->geometryData().subdomains.size() > 100);
    QVERIFY(!window->document()->isModified());
    // Later changes are searched as before: in the foreground here.
    QVERIFY(!window->document()->generatesInBackground());
}

void TestDocumentWindows::shownPartsAreBuiltInATurnOfTheirOwn()
{
    MainWindow studio;
    QVERIFY(showStudio(studio));
    const QString path = copyExample(QStringLiteral("turns/motor.kst"));

    // A timer that the window's thread serves between the build of the
    // document window's first page and its show sees the page built and the
    // window hidden; a build in the show's own turn leaves it no such turn.
    bool builtWhileHidden = false;
    QTimer probe;
    probe.setInterval(0);
    connect(&probe, &QTimer::timeout, &studio, [&] {
        for (const MdiWindow *window : studio.findChildren<MdiWindow *>())
            if (window->findChild<MotorPageViewer *>() && !window->isVisible())
                builtWhileHidden = true;
    });
    probe.start();
    QVERIFY(studio.loadFile(path));
    probe.stop();
    QVERIFY(builtWhileHidden);

    auto *sub = studio.findChild<QMdiArea *>()->currentSubWindow();
    QVERIFY(sub);
    auto *window = qobject_cast<MdiWindow *>(sub->widget());
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QVERIFY(window->findChild<MotorPageViewer *>()->isVisible());
    QVERIFY(!window->document()->isModified());
}

QTEST_MAIN(TestDocumentWindows)
#include "tst_documentwindows.moc"
