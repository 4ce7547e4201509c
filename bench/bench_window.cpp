// Prints how long the engineer waits in the window, timed by the window's own
// paints and by the longest stall of its thread (the longest gap between the
// ticks of a 1 ms timer):
// - the example opened in a running studio, to its drawn motor page;
// - the example opened from the start of a process, to its drawn motor page;
// - a hidden slave run of the example, as the parent program sees it;
// - large machines opened to their drawn motor page, a repaint of it, and
//   zooms as the user makes them (the animated zoom of a click on the zoom
//   button, in and out): the longest frame of the animation (the longest
//   stall of the window's thread), the frames drawn, and the time from the
//   click to the final picture (the regions' pictures of the new zoom drawn);
// - a mesh of about 300 000 triangles built on the mesh page, and a repaint;
// - on the large machines, the longest stall of the window's thread in what
//   the engineer does with them: Apply of an edited dimension, the undo that
//   regenerates, the first visits to the mesh and winding pages, the exports
//   to MAT (with the end inductance of an edit still pending) and to DXF, and
//   the close of the tab; and the winding page's repaints, its zooms and a
//   return to it.
// Run it under xvfb-run to include the native window; by default it draws on
// the offscreen platform.  Arguments: any of "open", "start", "slave",
// "large", "mesh", "work" to run only those parts; KX_BENCH_SLOTS=768 opens
// only that large machine.
#include "benchmachine.h"
#include "benchsupport.h"

#include "app/mainwindow.h"
#include "app/mdiwindow.h"
#include "base/buildpaths.h"
#include "base/filedialogs.h"
#include "core/application.h"
#include "core/commandsetpropertyobject.h"
#include "core/document.h"
#include "core/undostack.h"
#include "editors/meshscene.h"
#include "geometry/regionpicturemaker.h"
#include "geometry/subdomain.h"
#include "mesh/cdt.h"
#include "mesh/meshtables.h"
#include "views/motorgeometryscene.h"
#include "views/pageviewer.h"
#include "views/rulezoomviewer.h"
#include "winding/winding.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGraphicsView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {

constexpr int kRuns = 5;

qint64 monotonicNs()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

double threadCpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// The longest gap between the ticks of a 1 ms timer while it runs: how long
// the window's thread did not turn its event loop, on the clock and in the
// processor time the thread used meanwhile (which a loaded machine does not
// stretch).
class GapProbe : public QObject
{
public:
    GapProbe()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        connect(&m_timer, &QTimer::timeout, this, &GapProbe::tick);
    }
    void start()
    {
        m_longest = 0;
        m_longestCpu = 0;
        m_clock.start();
        m_cpu = threadCpuMs();
        m_timer.start();
    }
    // The longest gap on the clock, ms.
    double stop()
    {
        tick();
        m_timer.stop();
        return m_longest / 1e6;
    }
    // The longest gap in the thread's processor time, ms.
    double longestCpu() const { return m_longestCpu; }

private:
    void tick()
    {
        const double cpu = threadCpuMs();
        m_longestCpu = std::max(m_longestCpu, cpu - m_cpu);
        m_cpu = cpu;
        m_longest = std::max(m_longest, m_clock.nsecsElapsed());
        m_clock.restart();
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_longest = 0;
    double m_cpu = 0;
    double m_longestCpu = 0;
};

// Ends a wait at the first paint of a view of the scene once ready() holds,
// when the event loop turns again (the picture is then on its way out).
class PaintWatch : public QObject
{
public:
    PaintWatch(std::function<QGraphicsScene *()> scene, std::function<bool()> ready)
        : m_scene(std::move(scene)), m_ready(std::move(ready))
    {
        qApp->installEventFilter(this);
    }
    ~PaintWatch() override { qApp->removeEventFilter(this); }

    // False when nothing was drawn within the limit.
    bool wait(int limitMs = 120000)
    {
        m_drawn = false;
        QElapsedTimer limit;
        limit.start();
        while (!m_drawn && limit.elapsed() < limitMs)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        return m_drawn;
    }
    // The processor time of the window's thread from that paint until the
    // event loop turned again, ms.
    double paintCpuMs() const { return m_paintCpu; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || m_drawn || m_pending)
            return false;
        auto *view = qobject_cast<QGraphicsView *>(watched->parent());
        if (!view || view->viewport() != watched || !view->isVisible() || view->scene() != m_scene() || !m_ready())
            return false;
        m_pending = true;
        const double start = threadCpuMs();
        QTimer::singleShot(0, this, [this, start] {
            m_paintCpu = threadCpuMs() - start;
            m_pending = false;
            m_drawn = true;
        });
        return false;
    }

private:
    std::function<QGraphicsScene *()> m_scene;
    std::function<bool()> m_ready;
    bool m_drawn = false;
    bool m_pending = false;
    double m_paintCpu = 0;
};

// Turns the event loop until the document has its regions.
void waitForRegions(const Document *document)
{
    while (document->isGeneratingMotorGeometry())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
}

MdiWindow *lastDocumentWindow(const MainWindow &window)
{
    const QList<MdiWindow *> windows = window.findChildren<MdiWindow *>();
    return windows.isEmpty() ? nullptr : windows.last();
}

bool regionsShown(MdiWindow *mdi)
{
    if (!mdi)
        return false;
    const Document *document = mdi->document();
    return !document->isGeneratingMotorGeometry() && !document->subdomains().isEmpty()
        && mdi->motorScene()->items().size() >= document->subdomains().size()
        && !RegionPictureMaker::isMaking(mdi->motorScene())
        && (!document->subdomains().first()->isDrawnFromPictures()
            || std::any_of(document->subdomains().cbegin(), document->subdomains().cend(),
                           [](const QSharedPointer<Subdomain> &region) { return region->hasPicture(); }));
}

void closeDocuments(MainWindow &window)
{
    for (MdiWindow *mdi : window.findChildren<MdiWindow *>()) {
        waitForRegions(mdi->document());
        mdi->document()->setModified(false);
    }
    if (auto *area = window.findChild<QMdiArea *>())
        area->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

struct Opened
{
    double drawnMs = -1;
    double longestGapMs = 0;
    double longestBusyMs = 0;
};

// Opens the project in the running studio and waits for its drawn motor page.
Opened openToDrawnPage(MainWindow &window, const QString &path)
{
    Opened opened;
    PaintWatch watch([&window] { return lastDocumentWindow(window) ? lastDocumentWindow(window)->motorScene() : nullptr; },
                     [&window] { return regionsShown(lastDocumentWindow(window)); });
    GapProbe probe;
    QCoreApplication::processEvents();
    probe.start();
    QElapsedTimer timer;
    timer.start();
    if (!window.loadFile(path, false) || !watch.wait())
        return opened;
    opened.drawnMs = milliseconds(timer);
    opened.longestGapMs = probe.stop();
    opened.longestBusyMs = probe.longestCpu();
    return opened;
}

double best(const std::vector<double> &values)
{
    return values.empty() ? -1 : *std::min_element(values.begin(), values.end());
}

double worst(const std::vector<double> &values)
{
    return values.empty() ? -1 : *std::max_element(values.begin(), values.end());
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values.at(values.size() / 2);
}

void printRow(const char *what, const std::vector<double> &drawn, const std::vector<double> &gaps = {},
              const std::vector<double> &busy = {})
{
    std::printf("  %-34s best %8.1f ms  median %8.1f ms", what, best(drawn), median(drawn));
    if (!gaps.empty())
        std::printf("   longest stall best %7.1f ms median %7.1f ms worst %7.1f ms, busy best %7.1f ms median %7.1f ms",
                    best(gaps), median(gaps), worst(gaps), best(busy), median(busy));
    std::printf("\n");
    std::fflush(stdout);
}

// Repaints the whole view of the scene: a few times, and the first time after
// each change of zoom (nothing kept from before); in the processor time of
// the window's thread.
void printRepaints(const char *what, QGraphicsView *view)
{
    if (!view)
        return;
    std::vector<double> same;
    std::vector<double> zoomed;
    for (int i = 0; i < 2 * kRuns; ++i) {
        const double start = threadCpuMs();
        view->viewport()->repaint();
        same.push_back(threadCpuMs() - start);
    }
    for (int i = 0; i < kRuns; ++i) {
        view->scale(i % 2 ? 1 / 1.25 : 1.25, i % 2 ? 1 / 1.25 : 1.25);
        const double start = threadCpuMs();
        view->viewport()->repaint();
        zoomed.push_back(threadCpuMs() - start);
    }
    std::printf("  %-34s repaint best %8.1f ms  median %8.1f ms   after a zoom best %8.1f ms  median %8.1f ms\n",
                what, best(same), median(same), best(zoomed), median(zoomed));
    std::fflush(stdout);
}

// Watches the paints of a view during a zoom: counts them, and tells when the
// final picture is there: a paint at the target scale that begins with the
// animation over, no region waiting for its picture and no stand-in shown.
class ZoomWatch : public QObject
{
public:
    ZoomWatch(RuleZoomViewer *viewer, double target) : m_viewer(viewer), m_target(target)
    {
        viewer->viewport()->installEventFilter(this);
    }
    ~ZoomWatch() override { m_viewer->viewport()->removeEventFilter(this); }
    int paints() const { return m_paints; }
    bool finalDrawn() const { return m_final; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_viewer->viewport() || event->type() != QEvent::Paint)
            return false;
        ++m_paints;
        if (qFuzzyCompare(m_viewer->scale(), m_target) && !m_viewer->isScaleAnimationRunning()
            && !RegionPictureMaker::isMaking(m_viewer->scene()) && !m_viewer->isShowingStandIn())
            m_final = true;
        return false;
    }

private:
    RuleZoomViewer *m_viewer;
    double m_target;
    int m_paints = 0;
    bool m_final = false;
};

// Zooms in and out as the zoom buttons do, each time from the settled
// picture: the longest frame, the frames drawn and the time to the final
// picture.
void printZooms(const char *what, QGraphicsView *view)
{
    auto *viewer = qobject_cast<RuleZoomViewer *>(view);
    if (!viewer)
        return;
    std::vector<double> finals;
    std::vector<double> frames;
    std::vector<double> frameCpu;
    std::vector<double> counts;
    for (int i = 0; i < 2 * kRuns; ++i) {
        QElapsedTimer limit;
        limit.start();
        while ((viewer->isScaleAnimationRunning() || RegionPictureMaker::isMaking(viewer->scene())
                || viewer->isShowingStandIn())
               && limit.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        QCoreApplication::processEvents();
        const double factor = i % 2 ? 0.8 : 1.2; // the factors of the zoom buttons
        const double target = viewer->scale() * factor;
        ZoomWatch watch(viewer, target);
        GapProbe probe;
        probe.start();
        QElapsedTimer timer;
        timer.start();
        if (i % 2)
            viewer->zoomOut();
        else
            viewer->zoomIn();
        while (!watch.finalDrawn() && timer.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        if (!watch.finalDrawn()) {
            std::printf("  %s: the zoom was not drawn (%d paints, scale %.17g of %.17g, making %d, running %d)\n", what,
                        watch.paints(), viewer->scale(), target, int(RegionPictureMaker::isMaking(viewer->scene())),
                        int(viewer->isScaleAnimationRunning()));
            return;
        }
        finals.push_back(milliseconds(timer));
        frames.push_back(probe.stop());
        frameCpu.push_back(probe.longestCpu());
        counts.push_back(watch.paints());
    }
    std::printf("  %-34s zoom to final picture best %7.1f ms median %7.1f ms, longest frame best %7.1f ms "
                "median %7.1f ms worst %7.1f ms (processor time of the window's thread in it: median %6.1f ms "
                "worst %6.1f ms), frames median %.0f\n",
                what, best(finals), median(finals), best(frames), median(frames), worst(frames), median(frameCpu),
                worst(frameCpu), median(counts));
    std::fflush(stdout);
}

QGraphicsView *viewOf(QGraphicsScene *scene)
{
    if (!scene)
        return nullptr;
    for (QGraphicsView *view : scene->views())
        if (view->isVisible())
            return view;
    return nullptr;
}

void showMainWindow(MainWindow &window)
{
    window.resize(1280, 800);
    window.show();
    QElapsedTimer limit;
    limit.start();
    while (!window.windowHandle()->isExposed() && limit.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    QCoreApplication::processEvents();
}

void openExample(const QString &example)
{
    MainWindow window;
    showMainWindow(window);
    std::vector<double> drawn;
    std::vector<double> gaps;
    std::vector<double> busy;
    for (int run = 0; run < kRuns; ++run) {
        const Opened opened = openToDrawnPage(window, example);
        if (opened.drawnMs < 0) {
            std::printf("  the example was not drawn\n");
            return;
        }
        drawn.push_back(opened.drawnMs);
        gaps.push_back(opened.longestGapMs);
        busy.push_back(opened.longestBusyMs);
        closeDocuments(window);
    }
    printRow("open to drawn page, running studio", drawn, gaps, busy);
}

// The child process of the start-up figure: the studio's own start (the
// application parses its command line, the main window shows and opens the
// project in its first turn) until the motor page is drawn.
int startChild(int argc, char **argv)
{
    Application application(argc, argv);
    installBenchLog(BenchLog::Nothing);
    MainWindow window;
    PaintWatch watch([&window] { return lastDocumentWindow(window) ? lastDocumentWindow(window)->motorScene() : nullptr; },
                     [&window] { return regionsShown(lastDocumentWindow(window)); });
    window.resize(1280, 800);
    window.show();
    if (!watch.wait())
        return 1;
    std::printf("%lld\n", static_cast<long long>(monotonicNs()));
    std::fflush(stdout);
    closeDocuments(window);
    return 0;
}

void startExample(const QString &example)
{
    std::vector<double> drawn;
    for (int run = 0; run < kRuns; ++run) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("KX_BENCH_CHILD"), QStringLiteral("1"));
        if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(environment);
        const qint64 started = monotonicNs();
        child.start(QCoreApplication::applicationFilePath(), {example});
        if (!child.waitForFinished(120000) || child.exitCode() != 0) {
            std::printf("  the start-up child failed\n");
            return;
        }
        const qint64 at = child.readAllStandardOutput().trimmed().toLongLong();
        drawn.push_back((at - started) / 1e6);
    }
    printRow("process start to drawn page", drawn);
}

void hiddenSlave(const QString &example, const QString &folder)
{
    const QString studio = buildExecutableDirectory() + QStringLiteral("/kestrix-studio");
    if (!QFile::exists(studio)) {
        std::printf("  %s not built\n", qPrintable(studio));
        return;
    }
    std::vector<double> runs;
    for (int run = 0; run < kRuns; ++run) {
        const QString exchange = folder + QStringLiteral("/out.mat");
        QProcess slave;
        QElapsedTimer timer;
        timer.start();
        slave.start(studio, {QStringLiteral("-s"), QStringLiteral("T"), QStringLiteral("-x"), exchange,
                             QStringLiteral("-p"), QStringLiteral("hidden"), example});
        if (!slave.waitForFinished(120000) || slave.exitCode() != 0 || !QFile::exists(exchange)) {
            std::printf("  the hidden slave run failed\n");
            return;
        }
        runs.push_back(milliseconds(timer));
    }
    printRow("hidden slave run (-p hidden)", runs);
}

// Writes a project made here as if it had been read, or says why not.
bool saveProject(Document &document, const QString &path)
{
    document.markLoaded();
    if (document.save(path, nullptr))
        return true;
    std::printf("  cannot write %s\n", qPrintable(path));
    return false;
}

// Writes the scaled bench machine of the slots, or says why not.
bool saveLargeMachine(int slotCount, const QString &path)
{
    Document document;
    setUpScaledBenchMachine(document, slotCount, slotCount / 6);
    return saveProject(document, path);
}

void largeMachines(const QString &folder)
{
    const QByteArray only = qgetenv("KX_BENCH_SLOTS");
    const std::vector<int> counts = only.isEmpty() ? std::vector<int>{192, 768} : std::vector<int>{only.toInt()};
    for (int slotCount : counts) {
        const QString path = folder + QStringLiteral("/large%1.kst").arg(slotCount);
        if (!saveLargeMachine(slotCount, path))
            return;
        MainWindow window;
        showMainWindow(window);
        std::vector<double> drawn;
        std::vector<double> gaps;
        std::vector<double> busy;
        for (int run = 0; run < 3; ++run) {
            const Opened opened = openToDrawnPage(window, path);
            if (opened.drawnMs < 0) {
                std::printf("  %d slots: not drawn\n", slotCount);
                return;
            }
            drawn.push_back(opened.drawnMs);
            gaps.push_back(opened.longestGapMs);
            busy.push_back(opened.longestBusyMs);
            if (run + 1 < 3)
                closeDocuments(window);
        }
        MdiWindow *mdi = lastDocumentWindow(window);
        const QByteArray what = QStringLiteral("%1 slots (%2 regions), open")
                                    .arg(slotCount)
                                    .arg(mdi->document()->subdomains().size())
                                    .toLatin1();
        printRow(what.constData(), drawn, gaps, busy);
        const QByteArray page = QStringLiteral("%1 slots, motor page").arg(slotCount).toLatin1();
        printRepaints(page.constData(), viewOf(mdi->motorScene()));
        printZooms(page.constData(), viewOf(mdi->motorScene()));
        closeDocuments(window);
    }
}

// The longest stall of the window's thread from `act` until `done` holds and
// the window has had a moment to settle after it, ms; -1 when `done` never
// held.  `busy` gets the longest stall in the thread's processor time.
double longestStall(const std::function<void()> &act, const std::function<bool()> &done,
                    std::vector<double> *busy = nullptr, int limitMs = 300000)
{
    GapProbe probe;
    QCoreApplication::processEvents();
    probe.start();
    act();
    QElapsedTimer limit;
    limit.start();
    while (!done() && limit.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    if (!done()) {
        probe.stop();
        return -1;
    }
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    const double longest = probe.stop();
    if (busy)
        busy->push_back(probe.longestCpu());
    return longest;
}

// What the engineer does with a large machine, each timed by the longest stall
// of the window's thread.
void workOnLargeMachines(const QString &folder)
{
    const QByteArray only = qgetenv("KX_BENCH_SLOTS");
    const int slotCount = only.isEmpty() ? 768 : only.toInt();
    const QString path = folder + QStringLiteral("/work%1.kst").arg(slotCount);
    if (!saveLargeMachine(slotCount, path))
        return;
    MainWindow window;
    showMainWindow(window);
    const QString matFile = folder + QStringLiteral("/work.mat");
    const QString dxfFile = folder + QStringLiteral("/work.dxf");
    FileDialogs::setHandler([&](FileDialogs::Kind, const QString &caption, const QString &, const QString &) {
        return caption.contains(QLatin1String("DXF")) ? dxfFile : matFile;
    });
    // The longest stalls of each action, on the clock and in the thread's
    // processor time.
    struct Stalls
    {
        std::vector<double> clock;
        std::vector<double> busy;
    };
    Stalls apply, undo, meshVisit, windingVisit, windingReturn, exportMat, exportDxf, closeTab;
    // KX_BENCH_WORK_RUNS sets how often, 2 by default.
    const int workRuns = qEnvironmentVariableIsSet("KX_BENCH_WORK_RUNS")
        ? qMax(1, qEnvironmentVariableIntValue("KX_BENCH_WORK_RUNS"))
        : 2;
    for (int run = 0; run < workRuns; ++run) {
        // Opened with its regions (how long the page takes to draw is the
        // "large" part's figure).
        if (!window.loadFile(path, false) || !lastDocumentWindow(window)) {
            std::printf("  %d slots: not opened\n", slotCount);
            return;
        }
        waitForRegions(lastDocumentWindow(window)->document());
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 1000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        MdiWindow *mdi = lastDocumentWindow(window);
        Document *document = mdi->document();
        const auto drawn = [document] {
            return !document->isGeneratingMotorGeometry() && !document->subdomains().isEmpty();
        };
        // Apply of an edited dimension: the motor is generated again.  (The
        // edit is a step of the history, so that the undo restores it.)
        document->undoStack()->push(
            new CommandSetPropertyObject(document, "statorOuterDiameter", document->statorOuterDiameter() + 1));
        apply.clock.push_back(longestStall([document] { document->generateMotorGeometry(); }, drawn, &apply.busy));
        // The undo of that edit regenerates it as it was.
        undo.clock.push_back(longestStall([mdi] { mdi->undo(); }, drawn, &undo.busy));
        // The mesh page, its mesh built.
        meshVisit.clock.push_back(longestStall([document] { document->setMode(Document::Mode::Mesh); },
                                         [document] { return !document->isBusy(); }, &meshVisit.busy));
        // The winding page, first shown, and back to the mesh page.
        windingVisit.clock.push_back(longestStall([document] { document->setMode(Document::Mode::Winding); },
                                            [document] { return !document->isBusy(); }, &windingVisit.busy));
        document->setMode(Document::Mode::Mesh);
        // A return to the winding page, drawn before; on the last run also
        // its repaints and zooms.
        windingReturn.clock.push_back(longestStall([document] { document->setMode(Document::Mode::Winding); },
                                             [document] { return !document->isBusy(); }, &windingReturn.busy));
        if (run + 1 == workRuns) {
            const QByteArray page = QStringLiteral("%1 slots, winding page").arg(slotCount).toLatin1();
            QGraphicsView *view = qobject_cast<PageViewer *>(mdi->page(Document::Mode::Winding))->viewer();
            printRepaints(page.constData(), view);
            printZooms(page.constData(), view);
        }
        document->setMode(Document::Mode::Mesh);
        // The MAT export with the end inductance of an edit of the winding
        // still to come.
        bool exported = false;
        // (The edit's own work on the window's thread comes before the
        // measure.)
        document->winding()->setNumberTurns(document->winding()->numberTurns() + 1);
        exportMat.clock.push_back(longestStall(
            [&] {
                QTimer::singleShot(0, mdi, [&] { mdi->exportToMAT(QString());
                    exported = true; });
            },
            [&] { return exported; }, &exportMat.busy));
        exported = false;
        exportDxf.clock.push_back(longestStall(
            [&] { QTimer::singleShot(0, mdi, [&] { mdi->exportToDXF(QString());
                    exported = true; }); },
            [&] { return exported; }, &exportDxf.busy));
        waitForRegions(document);
        while (document->winding()->isEndInductanceScheduled())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        document->setModified(false);
        auto *area = window.findChild<QMdiArea *>();
        const QPointer<MdiWindow> alive(mdi);
        closeTab.clock.push_back(longestStall(
            [area] {
                area->closeActiveSubWindow();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            },
            [alive] { return alive.isNull(); }, &closeTab.busy));
    }
    FileDialogs::setHandler(nullptr);
    std::printf("  %d slots, longest stall of the window's thread (best, median, worst of %d; then the "
                "longest in the thread's processor time, which a loaded machine does not stretch):\n",
                slotCount, workRuns);
    const auto row = [](const char *what, const Stalls &stalls) {
        std::printf("    %-30s %8.1f ms %8.1f ms %8.1f ms   busy %7.1f ms %7.1f ms %7.1f ms\n", what,
                    best(stalls.clock), median(stalls.clock), worst(stalls.clock), best(stalls.busy),
                    median(stalls.busy), worst(stalls.busy));
    };
    row("Apply (regenerate)", apply);
    row("undo that regenerates", undo);
    row("mesh page, first visit", meshVisit);
    row("winding page, first visit", windingVisit);
    row("winding page, return", windingReturn);
    row("export to MAT", exportMat);
    row("export to DXF", exportDxf);
    row("close the tab", closeTab);
    std::fflush(stdout);
}

void meshPage(const QString &folder)
{
    // The 48-slot bench machine at a triangle side that gives about 300 000
    // triangles on the sector it meshes.
    const QString path = folder + QStringLiteral("/mesh.kst");
    {
        Document document;
        setUpBenchMachine(document, 48, 4);
        document.setAutoSizeBoundMesh(false);
        document.setSizeBoundMesh(0.38);
        if (!saveProject(document, path))
            return;
    }
    MainWindow window;
    showMainWindow(window);
    if (!window.loadFile(path, false)) {
        std::printf("  cannot open %s\n", qPrintable(path));
        return;
    }
    MdiWindow *mdi = lastDocumentWindow(window);
    Document *document = mdi->document();
    waitForRegions(document);
    std::vector<double> drawn;
    std::vector<double> gaps;
    std::vector<double> busy;
    std::vector<double> firstPaint;
    int triangles = 0;
    for (int run = 0; run < 3; ++run) {
        QGraphicsScene *meshScene = nullptr;
        PaintWatch watch([&] { return meshScene; },
                         [&] {
                             auto *scene = qobject_cast<MeshScene *>(meshScene);
                             return !document->isBuildingMesh() && document->cdt().number_of_faces() > 0 && scene
                                 && scene->meshItem()->isPictureDrawn();
                         });
        GapProbe probe;
        QCoreApplication::processEvents();
        probe.start();
        QElapsedTimer timer;
        timer.start();
        document->setMode(Document::Mode::Mesh);
        if (auto *page = mdi->page(Document::Mode::Mesh))
            for (QGraphicsView *view : page->findChildren<QGraphicsView *>())
                meshScene = view->scene();
        if (!watch.wait()) {
            std::printf("  the mesh was not drawn\n");
            return;
        }
        drawn.push_back(milliseconds(timer));
        firstPaint.push_back(watch.paintCpuMs());
        // What follows the build: the page settles.
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 500)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        gaps.push_back(probe.stop());
        busy.push_back(probe.longestCpu());
        triangles = int(meshTables(document->cdt()).triangles.size());
        if (run + 1 < 3) {
            document->setMode(Document::Mode::GeometryMotor);
            document->setSizeBoundMesh(run % 2 ? 0.38 : 0.3801);
        }
    }
    const QByteArray what = QStringLiteral("%1 triangles, build and draw").arg(triangles).toLatin1();
    printRow(what.constData(), drawn, gaps, busy);
    printRow("first paint of the mesh (processor)", firstPaint);
    QGraphicsView *view = nullptr;
    for (QGraphicsView *v : mdi->page(Document::Mode::Mesh)->findChildren<QGraphicsView *>())
        view = v;
    printRepaints("mesh page", view);
    closeDocuments(window);
}

} // namespace

int main(int argc, char **argv)
{
    QStandardPaths::setTestModeEnabled(true);
    if (qEnvironmentVariableIsSet("KX_BENCH_CHILD"))
        return startChild(argc, argv);
    BenchApplication<QApplication> app(argc, argv, BenchLog::Critical);
    QStringList parts = QCoreApplication::arguments().mid(1);
    if (parts.isEmpty())
        parts = QStringList{QStringLiteral("open"), QStringLiteral("start"), QStringLiteral("slave"), QStringLiteral("large"),
                 QStringLiteral("mesh"), QStringLiteral("work")};
    QTemporaryDir dir;
    const QString example = dir.filePath(QStringLiteral("example.kst"));
    QFile::copy(buildAssetsDirectory() + QStringLiteral("/examples/example.kst"), example);
    QFile(example).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    std::printf("Waits in the window on the %s platform, best and median of %d runs (3 for large machines and "
                "meshes).\n",
                qPrintable(QGuiApplication::platformName()), kRuns);
    if (parts.contains(QStringLiteral("open")))
        openExample(example);
    if (parts.contains(QStringLiteral("start")))
        startExample(example);
    if (parts.contains(QStringLiteral("slave")))
        hiddenSlave(example, dir.path());
    if (parts.contains(QStringLiteral("large")))
        largeMachines(dir.path());
    if (parts.contains(QStringLiteral("mesh")))
        meshPage(dir.path());
    if (parts.contains(QStringLiteral("work")))
        workOnLargeMachines(dir.path());
    return 0;
}
