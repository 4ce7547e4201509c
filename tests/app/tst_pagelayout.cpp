// Every page, editor and banner of the studio shows its whole text at the
// window sizes engineers use: nothing elided or cut, no editor or side panel
// that scrolls sideways.  The pictures go to pictures/layout_*.png for the eye.
#include "app/mainwindow.h"
#include "app/mdiwindow.h"
#include "core/application.h"
#include "core/document.h"
#include "base/messagebox.h"
#include "editors/windingpageviewer.h"
#include "editors/windingscene.h"
#include "editors/windingviewer.h"

#include "../common/layoutcheck.h"
#include "../common/pagesettled.h"
#include "../common/projectfiles.h"

#include <QAction>
#include <QGraphicsView>
#include <QSettings>
#include <QSplitter>
#include <QToolBox>
#include <QtTest>

namespace {

const char *const kPageNames[] = {"motor", "stator", "rotor", "winding", "mesh"};

QString sizeName(const QSize &size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

} // namespace

class TestPageLayout : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();

    void pagesShowTheirTexts_data();
    void pagesShowTheirTexts();
    void firstStartLeavesRoomForThePages_data();
    void firstStartLeavesRoomForThePages();
    void restoredSplittersKeepProportions_data();
    void restoredSplittersKeepProportions();

private:
    static void enterSlaveMode(MainWindow &window)
    {
        window.m_slave = true;
        window.m_slaveTitle = QStringLiteral("Motor 1");
    }
    static void refresh(MainWindow &window) { window.updateMenus(); }
    // Moves the splitter's handle by `dx` as the user's mouse does.
    static void dragHandle(QSplitter *splitter, int dx)
    {
        QSplitterHandle *handle = splitter->handle(1);
        const QPoint from = handle->rect().center();
        const QPoint to = from + QPoint(dx, 0);
        QTest::mousePress(handle, Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, to, handle->mapTo(handle->window(), to), handle->mapToGlobal(to),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(handle, &move);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, to);
    }
    static QRect firstStartGeometry(const QRect &available) { return MainWindow::firstStartGeometry(available); }
    // Waits until the window shows every text whole; the pages settle after
    // their timers.  Then keeps a picture of it.
    static bool settlesReadable(MainWindow &window, const QString &picture, QStringList *faults);

    QTemporaryDir m_dir;
};

void TestPageLayout::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.filePath(QStringLiteral("settings")));
    QDir().mkpath(QStringLiteral("pictures"));
    // A box must never wait for a click.
    setMessageBoxHandler([](QMessageBox::Icon, const QString &, QMessageBox::StandardButtons) {
        return QMessageBox::Ok;
    });
}

void TestPageLayout::init()
{
    QSettings().clear();
}

bool TestPageLayout::settlesReadable(MainWindow &window, const QString &picture, QStringList *faults)
{
    QDeadlineTimer deadline(15000);
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        *faults = layoutcheck::faults(&window);
    } while (!faults->isEmpty() && !deadline.hasExpired());
    window.grab().save(QStringLiteral("pictures/layout_%1.png").arg(picture));
    for (const QString &fault : *faults)
        qWarning().noquote() << fault;
    return faults->isEmpty();
}

void TestPageLayout::pagesShowTheirTexts_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("scenario");
    const QList<QSize> sizes{{800, 667}, {1280, 800}, {1920, 1080}};
    for (const QSize &size : sizes)
        for (const char *scenario : {"example", "simulation_data", "slave_view_only", "new_motor"})
            QTest::newRow(qPrintable(sizeName(size) + QLatin1Char('_') + QLatin1String(scenario)))
                << size << QString::fromLatin1(scenario);
}

// The example on every page with its editor, then the banners and panels that
// only some documents show, on the motor page.
void TestPageLayout::pagesShowTheirTexts()
{
    QFETCH(QSize, size);
    QFETCH(QString, scenario);
    const QString project = m_dir.filePath(scenario + QStringLiteral(".kst"));
    QVERIFY(copyExampleProject(project));

    MainWindow window;
    window.resize(size);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    if (scenario == QLatin1String("new_motor")) {
        window.findChild<QAction *>(QStringLiteral("actionNew"))->trigger();
    } else if (scenario == QLatin1String("slave_view_only")) {
        enterSlaveMode(window);
        QVERIFY(window.loadFile(project, true));
        window.activeMdiWindow()->document()->setSlave(true);
        refresh(window);
    } else {
        QVERIFY(window.loadFile(project));
    }
    MdiWindow *mdi = window.activeMdiWindow();
    QVERIFY(mdi);
    Document *document = mdi->document();
    if (scenario == QLatin1String("simulation_data")) {
        const QString data = m_dir.filePath(QStringLiteral("results.mat"));
        QFile out(data);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("results");
        out.close();
        QVERIFY(document->exchangeFileToDataMA(data));
        QVERIFY(document->hasSimulationData());
    }

    const int pages = scenario == QLatin1String("example") ? 5 : 1;
    for (int mode = 0; mode < pages; ++mode) {
        document->setMode(Document::Mode(mode));
        QVERIFY(pageSettled(&window, document));
        if (Document::Mode(mode) == Document::Mode::Winding) {
            // The winding drawing is built after the page shows: the settled
            // page, and so the picture, has every slot drawn.
            auto *page = dynamic_cast<WindingPageViewer *>(mdi->page(Document::Mode::Winding));
            QVERIFY(page);
            const WindingScene *scene = page->windingViewer()->windingScene();
            QCOMPARE(scene->numberSlotItems().size(), document->statorNumberSlots());
        }
        QStringList faults;
        const QString picture = QStringLiteral("%1_%2_%3").arg(sizeName(size), scenario, QLatin1String(kPageNames[mode]));
        QVERIFY2(settlesReadable(window, picture, &faults),
                 qPrintable(QStringLiteral("%1 page:\n  ").arg(QLatin1String(kPageNames[mode])) + faults.join(QStringLiteral("\n  "))));
        // The editors and the side panel leave the drawing its room (at
        // 800 px the winding editor's layout table takes the most).
        QGraphicsView *drawing = nullptr;
        for (QGraphicsView *view : mdi->findChildren<QGraphicsView *>())
            if (view->isVisible() && (!drawing || view->width() > drawing->width()))
                drawing = view;
        QVERIFY(drawing);
        QVERIFY2(drawing->width() >= size.width() / 5,
                 qPrintable(QStringLiteral("%1 page: the drawing %2 px").arg(QLatin1String(kPageNames[mode])).arg(drawing->width())));
    }
    document->setModified(false);
}

void TestPageLayout::firstStartLeavesRoomForThePages_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("expected");
    // Half the width and two thirds of the height where that leaves the pages
    // their room; more, up to the whole screen, where it does not.
    QTest::newRow("2560x1440") << QRect(0, 0, 2560, 1440) << QRect(640, 240, 1280, 960);
    QTest::newRow("1920x1080") << QRect(0, 0, 1920, 1080) << QRect(320, 140, 1280, 800);
    QTest::newRow("1600x1000") << QRect(0, 0, 1600, 1000) << QRect(160, 100, 1280, 800);
    QTest::newRow("1280x800") << QRect(0, 0, 1280, 800) << QRect(0, 0, 1280, 800);
    QTest::newRow("1024x768 below a panel") << QRect(0, 32, 1024, 736) << QRect(0, 32, 1024, 736);
}

void TestPageLayout::firstStartLeavesRoomForThePages()
{
    QFETCH(QRect, available);
    QFETCH(QRect, expected);
    QCOMPARE(firstStartGeometry(available), expected);
}

void TestPageLayout::restoredSplittersKeepProportions_data()
{
    QTest::addColumn<QString>("splitter");
    QTest::newRow("editors beside the pages") << QStringLiteral("splitterHorizontal");
    QTest::newRow("side panel beside the drawing") << QStringLiteral("splitter");
}

// A split the user made on a wide screen comes back as the same share of a
// narrower window, never narrower than its controls need.
void TestPageLayout::restoredSplittersKeepProportions()
{
    QFETCH(QString, splitter);
    const QString project = m_dir.filePath(QStringLiteral("split.kst"));
    QVERIFY(copyExampleProject(project));
    auto splitterOf = [&](MainWindow &window) {
        QList<QSplitter *> found;
        for (QSplitter *s : window.activeMdiWindow()->findChildren<QSplitter *>(splitter))
            if (s->isVisible())
                found << s;
        return found.value(0);
    };
    double share = 0;
    {
        MainWindow wide;
        wide.resize(1920, 1080);
        wide.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wide));
        QVERIFY(wide.loadFile(project));
        QSplitter *s = splitterOf(wide);
        QVERIFY(s);
        const int total = s->sizes().at(0) + s->sizes().at(1);
        // The editors wide, the side panel wide: the first pane takes the
        // user's share, the other what is left.
        const int first = splitter == QLatin1String("splitter") ? total - total * 45 / 100 : total * 36 / 100;
        dragHandle(s, first - s->sizes().at(0));
        QTRY_COMPARE(s->sizes().at(0), first);
        share = double(s->sizes().at(0)) / total;
        QVERIFY(wide.activeMdiWindow()->close());
    }
    MainWindow narrow;
    narrow.resize(1280, 800);
    narrow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&narrow));
    QVERIFY(narrow.loadFile(project));
    QSplitter *s = splitterOf(narrow);
    QVERIFY(s);
    QTRY_VERIFY(s->width() > 0 && s->width() <= 1280);
    const int total = s->sizes().at(0) + s->sizes().at(1);
    QTRY_VERIFY2(qAbs(double(s->sizes().at(0)) / total - share) < 0.02,
                 qPrintable(QStringLiteral("%1 of %2 px, share %3").arg(s->sizes().at(0)).arg(total).arg(share)));
}

int main(int argc, char *argv[])
{
    // The studio reads its command line when a main window starts: the test
    // runner's arguments are not the studio's.
    int studioArgc = 1;
    Application app(studioArgc, argv);
    TestPageLayout test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_pagelayout.moc"
