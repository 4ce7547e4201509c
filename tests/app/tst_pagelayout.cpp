// Every page, editor, banner, window and dialog of the studio can be read at
// the screen sizes engineers use: nothing elided or cut, nothing squeezed
// below the size it needs, nothing lying over something else, no editor or
// side panel that scrolls sideways, every window inside the screen, and no
// two numbers of a drawing written over one another.  The pages are looked at
// as the example opens, after the edits that bring up the "Geometry modified"
// banner and the console, and with each bundled script's parameter form.
// The pictures go to pictures/layout_*.png for the eye.
#include "app/mainwindow.h"
#include "app/mdiwindow.h"
#include "core/application.h"
#include "core/document.h"
#include "base/messagebox.h"
#include "editors/windingpageviewer.h"
#include "editors/windingscene.h"
#include "editors/windingviewer.h"
#include "exchange/dxfexport.h"
#include "exchange/dxfgeometrydlg.h"
#include "scripting/geometryscriptlist.h"
#include "views/manualviewer.h"
#include "views/modifiedfadelabel.h"
#include "views/formwrap.h"
#include "views/qdruler.h"
#include "views/screenfit.h"

#include "../common/drawntexts.h"
#include "../common/layoutcheck.h"
#include "../common/pagesettled.h"
#include "../common/projectfiles.h"

#include <QAction>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QGridLayout>
#include <QGraphicsView>
#include <QMenu>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QToolBox>
#include <QToolButton>
#include <QtTest>

#include <qcustomplot.h>

namespace {

// The bound of a wait for a window, a frame or a page to settle: not a time
// they must meet, but long enough for a slow machine under load (two cores,
// a window manager and other tests beside).
constexpr int kSettleBound = 120000;

const char *const kPageNames[] = {"motor", "stator", "rotor", "winding", "mesh"};

QString sizeName(const QSize &size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

const QList<QSize> kScreenSizes{{800, 667}, {1280, 800}, {1920, 1080}};

void addScreenSizes()
{
    QTest::addColumn<QSize>("size");
    for (const QSize &size : kScreenSizes)
        QTest::newRow(qPrintable(sizeName(size))) << size;
}

bool isNumber(const QString &text)
{
    bool ok = false;
    text.toInt(&ok);
    return ok;
}

// What the drawings write that cannot be read: numbers of a drawing written
// over one another (the slot numbers), and ruler numbers cut at the ruler's
// end.
QStringList drawingFaults(QWidget *window)
{
    QStringList found;
    for (QGraphicsView *view : window->findChildren<QGraphicsView *>()) {
        if (!view->isVisible() || view->window() != window)
            continue;
        QList<DrawnText> numbers;
        for (const DrawnText &drawn : drawnTexts(view->viewport()))
            if (isNumber(drawn.text))
                numbers << drawn;
        for (int i = 0; i < numbers.size(); ++i)
            for (int j = i + 1; j < numbers.size(); ++j)
                if (numbers.at(i).rect.intersects(numbers.at(j).rect))
                    found << QStringLiteral("%1: the numbers %2 and %3 are written over one another")
                                 .arg(layoutcheck::describe(view), numbers.at(i).text, numbers.at(j).text);
    }
    // The titles of the curve plots.
    for (QCustomPlot *plot : window->findChildren<QCustomPlot *>()) {
        if (!plot->isVisible())
            continue;
        for (int i = 0; i < plot->plotLayout()->elementCount(); ++i) {
            auto *title = qobject_cast<QCPTextElement *>(plot->plotLayout()->elementAt(i));
            if (!title)
                continue;
            const QRect room = title->rect();
            const QRect text = QFontMetrics(title->font()).boundingRect(QRect(0, 0, room.width(), 0), title->textFlags(),
                                                                       title->text());
            if (text.width() > room.width() + 1 || text.height() > room.height() + 1)
                found << QStringLiteral("%1: its title '%2' needs %3 x %4 px, it has %5 x %6")
                             .arg(layoutcheck::describe(plot), title->text())
                             .arg(text.width()).arg(text.height()).arg(room.width()).arg(room.height());
        }
    }
    for (QDRuler *ruler : window->findChildren<QDRuler *>()) {
        if (!ruler->isVisible() || ruler->window() != window)
            continue;
        // Along the ruler: its numbers stand across it.
        const bool horizontal = ruler->width() > ruler->height();
        for (const DrawnText &drawn : drawnTexts(ruler))
            if (horizontal ? drawn.rect.left() < -0.5 || drawn.rect.right() > ruler->width() + 0.5
                           : drawn.rect.top() < -0.5 || drawn.rect.bottom() > ruler->height() + 0.5)
                found << QStringLiteral("%1: '%2' is cut at the ruler's end").arg(layoutcheck::describe(ruler), drawn.text);
    }
    return found;
}

// The page's drawing: the widest view shown.
const QGraphicsView *widestDrawing(const QWidget *mdi)
{
    const QGraphicsView *drawing = nullptr;
    for (const QGraphicsView *view : mdi->findChildren<QGraphicsView *>())
        if (view->isVisible() && (!drawing || view->width() > drawing->width()))
            drawing = view;
    return drawing;
}

// The windows and dialogs of the studio that are open beside the main window.
QList<QWidget *> otherWindows(const QWidget *main)
{
    QList<QWidget *> found;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget != main && widget->isVisible()
            && (widget->windowType() == Qt::Window || widget->windowType() == Qt::Dialog))
            found << widget;
    return found;
}

// The labels of a caption cell: a label, or a layout that holds them.
QList<QLabel *> captionLabels(QLayoutItem *item)
{
    if (auto *label = qobject_cast<QLabel *>(item->widget()))
        return {label};
    QList<QLabel *> labels;
    if (QLayout *layout = item->layout())
        for (int i = 0; i < layout->count(); ++i)
            if (auto *label = qobject_cast<QLabel *>(layout->itemAt(i)->widget()))
                labels << label;
    return labels;
}

// Where each field of the editor's forms shown with their captions beside
// them begins, in the editor, by its caption.
QList<QPair<QString, int>> fieldsLeft(QWidget *editor, QList<QLabel *> *captions = nullptr)
{
    QList<QPair<QString, int>> lefts;
    // Every grid of captions and fields, also one the column's wrapping
    // missed.
    for (QGridLayout *grid : editor->findChildren<QGridLayout *>()) {
        const auto *wrap = grid->findChild<FormWrap *>(QString(), Qt::FindDirectChildrenOnly);
        if (!grid->parentWidget()->isVisible() || (wrap && wrap->isStacked()))
            continue;
        for (int i = 0; i < grid->count(); ++i) {
            int row, column, rowSpan, columnSpan;
            grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
            QLayoutItem *field = grid->itemAt(i);
            QLayoutItem *caption = grid->itemAtPosition(row, 0);
            if (column != 1 || field->spacerItem() || field->isEmpty() || !caption || caption->isEmpty())
                continue;
            const QList<QLabel *> labels = captionLabels(caption);
            const QString text = labels.isEmpty() ? QString() : labels.first()->text();
            if (captions)
                *captions << labels;
            if (!text.isEmpty())
                lefts << qMakePair(text, grid->parentWidget()->mapTo(editor, field->geometry().topLeft()).x());
        }
    }
    return lefts;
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
    void smallScreensLeaveTheDrawingHalfTheWidth_data();
    void smallScreensLeaveTheDrawingHalfTheWidth();
    void firstStartLeavesRoomForThePages_data();
    void firstStartLeavesRoomForThePages();
    void restoredSplittersKeepProportions_data();
    void restoredSplittersKeepProportions();
    void editsBringUpTheBannerAndTheConsole_data();
    void editsBringUpTheBannerAndTheConsole();
    void everyScriptFormFits_data();
    void everyScriptFormFits();
    void fieldsOfAnEditorStartAtOneX_data();
    void fieldsOfAnEditorStartAtOneX();
    void windowsFitTheScreen();
    void firstStartFrameFitsTheScreen();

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
    // Waits until the window (the main window or another one) can be read
    // whole; the pages settle after their timers, the layouts after posted
    // events.  A window the studio sized itself (`sizedByStudio`) must also
    // fit the screen it is on.  Then keeps a picture of it.
    enum Sizing { SizedByTest, SizedByStudio };
    static bool settlesReadable(QWidget *window, Sizing sizing, const QString &picture, QStringList *faults);
    // The example in a main window of the given size, on its motor page.
    static bool openExample(MainWindow &window, const QSize &size, const QString &project);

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

bool TestPageLayout::settlesReadable(QWidget *window, Sizing sizing, const QString &picture, QStringList *faults)
{
    const auto find = [window, sizing] {
        QStringList found = layoutcheck::faults(window) + drawingFaults(window);
        const QString off = sizing == SizedByStudio ? layoutcheck::offScreen(window) : QString();
        if (!off.isEmpty())
            found << off;
        return found;
    };
    QDeadlineTimer deadline(kSettleBound);
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        *faults = find();
    } while (!faults->isEmpty() && !deadline.hasExpired());
    window->grab().save(QStringLiteral("pictures/layout_%1.png").arg(picture));
    for (const QString &fault : *faults)
        qWarning().noquote() << fault;
    return faults->isEmpty();
}

bool TestPageLayout::openExample(MainWindow &window, const QSize &size, const QString &project)
{
    if (!copyExampleProject(project))
        return false;
    window.resize(size);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window) || !window.loadFile(project))
        return false;
    MdiWindow *mdi = window.activeMdiWindow();
    return mdi && pageSettled(&window, mdi->document());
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
        QVERIFY2(settlesReadable(&window, SizedByTest, picture, &faults),
                 qPrintable(QStringLiteral("%1 page:\n  ").arg(QLatin1String(kPageNames[mode])) + faults.join(QStringLiteral("\n  "))));
        // The editors and the side panel leave the drawing its room (at
        // 800 px the winding editor's layout table takes the most).
        const QGraphicsView *drawing = widestDrawing(mdi);
        QVERIFY(drawing);
        QVERIFY2(drawing->width() >= size.width() / 5,
                 qPrintable(QStringLiteral("%1 page: the drawing %2 px").arg(QLatin1String(kPageNames[mode])).arg(drawing->width())));
    }
    document->setModified(false);
}

void TestPageLayout::smallScreensLeaveTheDrawingHalfTheWidth_data()
{
    QTest::addColumn<QSize>("size");
    for (const QSize &size : {QSize(800, 600), QSize(1024, 768)})
        QTest::newRow(qPrintable(sizeName(size))) << size;
}

// On a small screen the editors and the side panel give way: the drawing of
// every page keeps at least half the window's width, and the page can still
// be read.
void TestPageLayout::smallScreensLeaveTheDrawingHalfTheWidth()
{
    QFETCH(QSize, size);
    MainWindow window;
    QVERIFY(openExample(window, size, m_dir.filePath(QStringLiteral("small.kst"))));
    Document *document = window.activeMdiWindow()->document();
    for (int mode = 0; mode < 5; ++mode) {
        document->setMode(Document::Mode(mode));
        QVERIFY(pageSettled(&window, document));
        QStringList faults;
        const QString page = QLatin1String(kPageNames[mode]);
        QVERIFY2(settlesReadable(&window, SizedByTest, QStringLiteral("%1_%2").arg(sizeName(size), page), &faults),
                 qPrintable(page + QStringLiteral(" page:\n  ") + faults.join(QStringLiteral("\n  "))));
        const QGraphicsView *drawing = widestDrawing(window.activeMdiWindow());
        QVERIFY(drawing);
        // Where the editor cannot be narrower (the mesh editor's group
        // titles do not wrap), the drawing has all the room beside it.
        auto *editors = window.findChild<QSplitter *>(QStringLiteral("splitterHorizontal"));
        QVERIFY(editors);
        const QWidget *column = editors->widget(0);
        const bool leastEditors = column->width() <= qMax(column->minimumWidth(), column->minimumSizeHint().width());
        const QSplitter *beside = nullptr;
        for (const QSplitter *splitter : window.findChildren<QSplitter *>(QStringLiteral("splitter")))
            if (splitter->isVisible())
                beside = splitter;
        QVERIFY(beside);
        const bool panelCollapsed = beside->sizes().value(1) == 0;
        QVERIFY2(drawing->width() >= size.width() / 2 || (leastEditors && panelCollapsed),
                 qPrintable(QStringLiteral("%1 page: the drawing %2 px of %3").arg(page).arg(drawing->width()).arg(size.width())));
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
        QTRY_COMPARE_WITH_TIMEOUT(s->sizes().at(0), first, kSettleBound);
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
    QTRY_VERIFY_WITH_TIMEOUT(s->width() > 0 && s->width() <= 1280, kSettleBound);
    const int total = s->sizes().at(0) + s->sizes().at(1);
    QTRY_VERIFY2_WITH_TIMEOUT(qAbs(double(s->sizes().at(0)) / total - share) < 0.02,
                 qPrintable(QStringLiteral("%1 of %2 px, share %3").arg(s->sizes().at(0)).arg(total).arg(share)), kSettleBound);
}

void TestPageLayout::editsBringUpTheBannerAndTheConsole_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("slotCount");
    for (const QSize &size : kScreenSizes)
        for (int slotCount : {54, 72})
            QTest::newRow(qPrintable(QStringLiteral("%1_%2_slots").arg(sizeName(size)).arg(slotCount))) << size << slotCount;
}

// An edit of the motor's dimensions brings up the "Geometry modified" banner
// over the drawing; the winding page then draws the new slots with their
// numbers; a script's complaint opens the console under the pages.
void TestPageLayout::editsBringUpTheBannerAndTheConsole()
{
    QFETCH(QSize, size);
    QFETCH(int, slotCount);
    MainWindow window;
    QVERIFY(openExample(window, size, m_dir.filePath(QStringLiteral("edited.kst"))));
    MdiWindow *mdi = window.activeMdiWindow();
    Document *document = mdi->document();
    const QString name = QStringLiteral("%1_%2_slots").arg(sizeName(size)).arg(slotCount);

    document->pushSetProperty(QStringLiteral("statorNumberSlots"), slotCount);
    QVERIFY(document->isGeometryModified());
    ModifiedFadeLabel *banner = nullptr;
    for (ModifiedFadeLabel *label : mdi->findChildren<ModifiedFadeLabel *>())
        if (label->isVisible())
            banner = label;
    QVERIFY(banner);
    QStringList faults;
    QVERIFY2(settlesReadable(&window, SizedByTest, name + QStringLiteral("_banner"), &faults),
             qPrintable(QStringLiteral("motor page with the banner:\n  ") + faults.join(QStringLiteral("\n  "))));
    // The banner lies inside the drawing, its check box within reach.
    auto *viewer = qobject_cast<QGraphicsView *>(banner->parentWidget());
    QVERIFY(viewer);
    QVERIFY(viewer->viewport()->geometry().contains(banner->geometry()));

    document->setMode(Document::Mode::Winding);
    QVERIFY(pageSettled(&window, document));
    auto *page = dynamic_cast<WindingPageViewer *>(mdi->page(Document::Mode::Winding));
    QVERIFY(page);
    QTRY_COMPARE_WITH_TIMEOUT(page->windingViewer()->windingScene()->numberSlotItems().size(), slotCount, kSettleBound);
    QVERIFY2(settlesReadable(&window, SizedByTest, name + QStringLiteral("_winding"), &faults),
             qPrintable(QStringLiteral("winding page:\n  ") + faults.join(QStringLiteral("\n  "))));

    document->setMode(Document::Mode::GeometryMotor);
    QVERIFY(pageSettled(&window, document));
    mdi->commandLine()->setText(QStringLiteral("console.warn('Parameters do not fit the machine')"));
    mdi->evaluateCommand();
    QTRY_VERIFY_WITH_TIMEOUT(mdi->isConsoleOpen(), kSettleBound);
    QVERIFY2(settlesReadable(&window, SizedByTest, name + QStringLiteral("_console"), &faults),
             qPrintable(QStringLiteral("motor page with the console:\n  ") + faults.join(QStringLiteral("\n  "))));
    document->setModified(false);
}

void TestPageLayout::everyScriptFormFits_data()
{
    addScreenSizes();
}

// Each bundled rotor and stator script builds its own parameter form in the
// motor page's editor; every one of them fits beside the drawing.
void TestPageLayout::everyScriptFormFits()
{
    QFETCH(QSize, size);
    MainWindow window;
    QVERIFY(openExample(window, size, m_dir.filePath(QStringLiteral("scripts.kst"))));
    Document *document = window.activeMdiWindow()->document();
    for (const bool stator : {false, true}) {
        const GeometryScriptList &catalogue = stator ? statorScripts() : rotorScripts();
        for (const GeometryScriptInfo &entry : catalogue) {
            if (!entry.exists || !entry.isApplicableTo(int(document->machineType())))
                continue;
            document->pushSetProperty(stator ? QStringLiteral("statorScript") : QStringLiteral("rotorScript"),
                                      entry.script);
            QVERIFY(pageSettled(&window, document));
            QStringList faults;
            const QString picture = QStringLiteral("%1_script_%2").arg(sizeName(size), QFileInfo(entry.script).baseName());
            QVERIFY2(settlesReadable(&window, SizedByTest, picture, &faults),
                     qPrintable(QStringLiteral("motor page with '%1':\n  ").arg(entry.name) + faults.join(QStringLiteral("\n  "))));
            // Angles in degrees as the editor beside writes them (skew angle: °).
            for (const QAbstractSpinBox *field : window.findChildren<QAbstractSpinBox *>()) {
                const QString suffix = field->property("suffix").toString();
                QVERIFY2(suffix.isEmpty() || suffix == QLatin1String(" mm") || suffix == QString(QChar(0x00b0)),
                         qPrintable(QStringLiteral("'%1': %2 '%3'").arg(entry.name, field->objectName(), suffix)));
            }
        }
    }
    document->setModified(false);
}

void TestPageLayout::fieldsOfAnEditorStartAtOneX_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("mode");
    for (const QSize &size : {QSize(1366, 768), QSize(1920, 1080)})
        for (const int mode : {0, 3, 4})
            QTest::newRow(qPrintable(sizeName(size) + QLatin1Char('_') + QLatin1String(kPageNames[mode])))
                << size << mode;
}

// The fields of one editor begin at one x, whatever group box or panel they
// are in, while its captions stand beside them; on a large screen the
// captions keep to one line.
void TestPageLayout::fieldsOfAnEditorStartAtOneX()
{
    QFETCH(QSize, size);
    QFETCH(int, mode);
    const bool oneLine = size.width() >= 1920;
    MainWindow window;
    QVERIFY(openExample(window, size, m_dir.filePath(QStringLiteral("aligned.kst"))));
    Document *document = window.activeMdiWindow()->document();
    document->setMode(Document::Mode(mode));
    QVERIFY(pageSettled(&window, document));
    QStringList faults;
    QVERIFY2(settlesReadable(&window, SizedByTest, QStringLiteral("%1_aligned_%2").arg(sizeName(size), QLatin1String(kPageNames[mode])), &faults),
             qPrintable(faults.join(QStringLiteral("\n  "))));
    auto *toolBox = window.activeMdiWindow()->findChild<QToolBox *>(QStringLiteral("toolBoxEditors"));
    QVERIFY(toolBox);
    QWidget *editor = toolBox->currentWidget();
    QVERIFY(editor);
    const auto spread = [editor] {
        const QList<QPair<QString, int>> lefts = fieldsLeft(editor);
        int least = INT_MAX, most = INT_MIN;
        QStringList seen;
        for (const auto &left : lefts) {
            least = qMin(least, left.second);
            most = qMax(most, left.second);
            seen << QStringLiteral("%1 %2").arg(left.first).arg(left.second);
        }
        return qMakePair(lefts.size() > 3 ? most - least : -1, seen.join(QStringLiteral(", ")));
    };
    QTRY_VERIFY2_WITH_TIMEOUT(spread().first >= 0 && spread().first <= 2, qPrintable(spread().second), kSettleBound);
    if (oneLine) {
        QList<QLabel *> captions;
        fieldsLeft(editor, &captions);
        QVERIFY(captions.size() > 3);
        for (const QLabel *label : qAsConst(captions)) {
            if (!label->isVisible() || !label->wordWrap() || label->text().isEmpty())
                continue;
            const int lineHeight = layoutcheck::oneLineHeight(label);
            QVERIFY2(label->heightForWidth(label->width()) <= lineHeight,
                     qPrintable(QStringLiteral("'%1' breaks into lines at %2 px").arg(label->text()).arg(label->width())));
        }
    }
    document->setModified(false);
}

// The windows and dialogs the studio opens beside its main window (curves of
// an iron material, harmonic winding factors, the user guide, the DXF
// import) open over it, fit the screen they open on, and their contents can
// be read.
void TestPageLayout::windowsFitTheScreen()
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    MainWindow window;
    QVERIFY(openExample(window, available.size() * 3 / 4, m_dir.filePath(QStringLiteral("windows.kst"))));
    // In the screen's bottom right corner, away from where window systems
    // start new windows.
    window.move(available.bottomRight() - QPoint(window.frameGeometry().width(), window.frameGeometry().height())
                + QPoint(1, 1));
    QTRY_COMPARE_WITH_TIMEOUT(window.frameGeometry().bottomRight(), available.bottomRight(), kSettleBound);
    MdiWindow *mdi = window.activeMdiWindow();
    Document *document = mdi->document();
    const QString screen = sizeName(available.size());

    const auto checkOpened = [&](const QString &name) {
        QList<QWidget *> opened;
        if (!QTest::qWaitFor([&] { return !(opened = otherWindows(&window)).isEmpty(); }, kSettleBound))
            return QStringLiteral("%1 did not open").arg(name);
        QStringList all;
        for (QWidget *other : opened) {
            if (!QTest::qWaitForWindowExposed(other))
                return QStringLiteral("%1 is not shown").arg(name);
            QStringList faults;
            if (!settlesReadable(other, SizedByStudio, QStringLiteral("%1_window_%2").arg(screen, name), &faults))
                all << name + QStringLiteral(":\n  ") + faults.join(QStringLiteral("\n  "));
            // It opens over the main window, as far as the screen lets it
            // (dialogs place themselves).  A window manager may add the
            // frame after the window shows: its place is judged once the
            // frame has come.
            QRect over;
            QRect drawn;
            const auto placedOver = [&] {
                drawn = layoutcheck::drawnFrame(other);
                over = QRect(QPoint(), drawn.size());
                over.moveCenter(layoutcheck::drawnFrame(&window).center());
                over = ScreenFit::fitted(over, available);
                return (drawn.topLeft() - over.topLeft()).manhattanLength() <= 4;
            };
            if (other->windowType() == Qt::Window && !QTest::qWaitFor(placedOver, kSettleBound))
                all << QStringLiteral("%1 opens at %2, %3, not over the main window (%4, %5)")
                           .arg(name).arg(drawn.x()).arg(drawn.y()).arg(over.x()).arg(over.y());
            other->close();
        }
        return all.join(QLatin1Char('\n'));
    };
    QString faults;

    // The iron material's menu in the layers panel.
    for (const QString &text : {QStringLiteral("B-H curve..."), QStringLiteral("Iron loss...")}) {
        QAction *action = nullptr;
        for (QAction *candidate : mdi->findChildren<QAction *>())
            if (candidate->text() == text && candidate->isEnabled())
                action = candidate;
        QVERIFY2(action, qPrintable(text));
        action->trigger();
        faults = checkOpened(text.left(text.size() - 3).remove(QLatin1Char(' ')));
        QVERIFY2(faults.isEmpty(), qPrintable(faults));
    }

    document->setMode(Document::Mode::Winding);
    QVERIFY(pageSettled(&window, document));
    auto *harmonics = mdi->findChild<QAbstractButton *>(QStringLiteral("buttonShowHarmonicWindingFactors"));
    QVERIFY(harmonics);
    harmonics->click();
    faults = checkOpened(QStringLiteral("harmonicfactors"));
    QVERIFY2(faults.isEmpty(), qPrintable(faults));

    document->setMode(Document::Mode::GeometryRotor);
    QVERIFY(pageSettled(&window, document));
    QAbstractButton *guide = nullptr;
    for (QAbstractButton *button : mdi->findChildren<QAbstractButton *>(QStringLiteral("buttonManual")))
        if (button->isVisible() && button->isEnabled())
            guide = button;
    QVERIFY(guide);
    guide->click();
    faults = checkOpened(QStringLiteral("userguide"));
    QVERIFY2(faults.isEmpty(), qPrintable(faults));

    const QString drawing = m_dir.filePath(QStringLiteral("motor.dxf"));
    QVERIFY(exportToDxf(document, drawing));
    auto *dialog = new DxfGeometryDlg(drawing, document, DxfGeometryDlg::StatorSlot, &window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    QTRY_VERIFY_WITH_TIMEOUT(dialog->hasAnalysed(), kSettleBound);
    faults = checkOpened(QStringLiteral("dxfimport"));
    QVERIFY2(faults.isEmpty(), qPrintable(faults));
    document->setModified(false);
}

// At the first start the window, its frame (title bar, borders) included,
// opens inside the screen.  Under a window manager (KX_WINDOW_FRAMES set) the
// frame is awaited first.
void TestPageLayout::firstStartFrameFitsTheScreen()
{
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    if (qEnvironmentVariableIsSet("KX_WINDOW_FRAMES"))
        QTRY_VERIFY_WITH_TIMEOUT(layoutcheck::drawnFrame(&window) != window.geometry(), kSettleBound);
    QTRY_VERIFY2_WITH_TIMEOUT(layoutcheck::offScreen(&window).isEmpty(), qPrintable(layoutcheck::offScreen(&window)), kSettleBound);
    QStringList faults;
    QVERIFY2(settlesReadable(&window, SizedByStudio, QStringLiteral("first_start_%1").arg(sizeName(window.screen()->size())),
                             &faults),
             qPrintable(faults.join(QStringLiteral("\n  "))));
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
