// The slave road: the motor generated, its mesh built and the MAT model file
// written, for machines of 48 to 768 slots (doubling) whose bore grows with the
// slot count (slot pitch and radial build kept), in three series of pole-pair
// counts: the prime nearest Ns/2 and the composite nearest Ns/2 that shares no
// factor with the slots (both mesh the whole circle; primes leave the mesh
// fewer ways to divide it), and Ns/6 (a sector).
//
// Each machine is measured twice, the two taking turns, best of N runs:
// - in this process, step by step as the slave close does it, with the peak
//   resident set of the road (the process's peak reset before it);
// - as the parent program sees it: the built studio started as a hidden slave
//   (`-s T -x out.mat -p hidden project.kst`) on the machine's project, its
//   wall time and peak resident set from wait4.
// Every figure is printed with its growth per doubling of the slots, and each
// series ends with its largest growth per doubling (goals: time at most 2.3,
// memory at most 2).  A machine whose geometry is refused is named with its
// error and measures nothing.
//
// bench_slaveroad [--runs N] [--studio PATH] [--no-process] [--log] [prime|composite|common] [slot count ...]
// (--log: the studio's whole log of the in-process runs on standard error)
#include "benchmachine.h"
#include "benchsupport.h"
#include "childprocess.h"

#include "base/buildpaths.h"
#include "core/document.h"
#include "exchange/matmodelexporter.h"
#include "mesh/meshtables.h"
#include "mesh/motormeshbuilder.h"
#include "views/motorgeometryscene.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>

namespace {
struct Options
{
    int runs = 3;
    bool process = true;
    bool log = false;
    QString studio;
    QString family;
    QList<int> slotCounts;
};

double msSince(QElapsedTimer &timer)
{
    const double ms = milliseconds(timer);
    timer.restart();
    return ms;
}

// One machine's road in this process: the times of its steps and what they
// made, and as a whole process.
struct Road
{
    QString refusal; // the geometry error text of a refused machine
    int poles = 0;
    double sector = 0;
    int segments = 0;
    int triangles = 0;
    int ringChords = 0;
    bool exported = false;
    double generateMs = 0;
    double meshMs = 0;
    double exportMs = 0;
    double peakMb = 0;
    ChildFigures process;
    double roadMs() const { return generateMs + meshMs + exportMs; }
};

void runRoad(int slotCount, int polePairs, const QString &matFile, Road *road)
{
    resetPeakMemory();
    Document document;
    setUpScaledBenchMachine(document, slotCount, polePairs);
    document.markLoaded();
    MotorGeometryScene scene(&document);
    road->poles = 2 * document.rotorNumberPolePairs();
    QElapsedTimer timer;
    timer.start();
    document.generateMotorGeometry();
    road->generateMs = msSince(timer);
    if (document.geometryErrors() != 0) {
        road->refusal = document.geometryErrorsText();
        return;
    }
    MotorMeshBuilder builder(&document);
    builder.build();
    road->meshMs = msSince(timer);
    road->exported = MatModelExporter(document).exportToMat(matFile);
    road->exportMs = msSince(timer);
    road->peakMb = peakMegabytes();
    road->sector = document.periodAngle();
    road->segments = int(document.geometryData().segments.size());
    road->triangles = int(meshTables(document.cdt()).triangles.size());
    road->ringChords = builder.ringChords();
}

// Writes the machine's project for the studio, or says why not.
QString writeProject(int slotCount, int polePairs, const QString &path)
{
    Document document;
    setUpScaledBenchMachine(document, slotCount, polePairs);
    document.markLoaded();
    return document.save(path, nullptr) ? QString() : QStringLiteral("cannot write ") + path;
}

// The best of the runs, step by step; the in-process and the whole-process
// runs take turns.  Peaks are the largest of the runs.
Road bestRoad(int slotCount, int polePairs, const QString &folder, const Options &options)
{
    const QString matFile = folder + QStringLiteral("/road.mat");
    const QString project = folder + QStringLiteral("/road%1.kst").arg(slotCount);
    const QString exchange = folder + QStringLiteral("/out.mat");
    Road best;
    ChildFigures process{true, QString(), 0, 0};
    if (options.process)
        process.failure = writeProject(slotCount, polePairs, project);
    for (int run = 0; run < options.runs; ++run) {
        Road road;
        runRoad(slotCount, polePairs, matFile, &road);
        if (!road.refusal.isEmpty())
            return road;
        if (run == 0) {
            best = road;
        } else {
            best.generateMs = std::min(best.generateMs, road.generateMs);
            best.meshMs = std::min(best.meshMs, road.meshMs);
            best.exportMs = std::min(best.exportMs, road.exportMs);
            best.peakMb = std::max(best.peakMb, road.peakMb);
            best.exported = best.exported && road.exported;
        }
        if (!options.process || !process.failure.isEmpty())
            continue;
        QFile::remove(exchange);
        const ChildFigures child = runChild(QCoreApplication::applicationFilePath(), options.studio,
                                            {QStringLiteral("-s"), QStringLiteral("T"), QStringLiteral("-x"), exchange,
                                             QStringLiteral("-p"), QStringLiteral("hidden"), project});
        if (!child.ran)
            process.failure = child.failure;
        else if (!QFile::exists(exchange))
            process.failure = QStringLiteral("no MAT model file written");
        process.wallMs = run == 0 ? child.wallMs : std::min(process.wallMs, child.wallMs);
        process.peakMb = std::max(process.peakMb, child.peakMb);
    }
    process.ran = options.process && process.failure.isEmpty();
    best.process = process;
    return best;
}

QString ratio(double now, double before)
{
    return before > 0 && now > 0 ? QString::number(now / before, 'f', 2) : QStringLiteral("-");
}

bool isPrime(int n)
{
    if (n < 2)
        return false;
    for (int d = 2; d * d <= n; ++d)
        if (n % d == 0)
            return false;
    return true;
}

int gcd(int a, int b)
{
    return b == 0 ? a : gcd(b, a % b);
}

// The count nearest Ns/2 (the lower of two as near) that passes the test.
int nearestHalf(int slotCount, bool (*passes)(int slotCount, int polePairs))
{
    const int half = slotCount / 2;
    for (int distance = 1; distance < half; ++distance)
        for (int p : {half - distance, half + distance})
            if (passes(slotCount, p))
                return p;
    return half;
}

struct Family
{
    const char *word;
    const char *name;
    int (*polePairs)(int slotCount);
};

const Family kFamilies[] = {
    {"prime", "prime (p: the prime nearest Ns/2)",
     [](int ns) { return nearestHalf(ns, [](int, int p) { return isPrime(p); }); }},
    {"composite", "composite (p: the composite nearest Ns/2 sharing no factor with Ns)",
     [](int ns) { return nearestHalf(ns, [](int n, int p) { return !isPrime(p) && gcd(n, p) == 1; }); }},
    {"common", "common (p = Ns/6)", [](int ns) { return ns / 6; }},
};

// The largest growths per doubling of a series.
struct Growth
{
    double road = 0;
    double roadMemory = 0;
    double process = 0;
    double processMemory = 0;

    void take(const Road &now, const Road &before)
    {
        road = std::max(road, now.roadMs() / before.roadMs());
        roadMemory = std::max(roadMemory, now.peakMb / before.peakMb);
        if (now.process.ran && before.process.ran) {
            process = std::max(process, now.process.wallMs / before.process.wallMs);
            processMemory = std::max(processMemory, now.process.peakMb / before.process.peakMb);
        }
    }
};

QString met(double growth, double goal)
{
    return QStringLiteral("%1 (%2)").arg(growth, 0, 'f', 2).arg(growth <= goal ? QStringLiteral("met") : QStringLiteral("not met"));
}

void runFamily(QTextStream &out, const Family &family, const Options &options, const QString &folder)
{
    out << '\n' << family.name << '\n';
    out << "slots  poles  sector  segments  triangles  chords | generate     x   mesh ms     x  export     x   road ms"
           "     x  peak MB     x";
    if (options.process)
        out << " | process ms     x  peak MB     x";
    out << '\n';
    out.flush();
    Road previous;
    Growth worst;
    int measured = 0;
    bool complete = true;
    for (int slotCount : options.slotCounts) {
        const Road road = bestRoad(slotCount, family.polePairs(slotCount), folder, options);
        if (!road.refusal.isEmpty()) {
            out << QStringLiteral("%1  %2  refused: %3\n").arg(slotCount, 5).arg(road.poles, 5).arg(road.refusal);
            out.flush();
            complete = false;
            previous = Road();
            continue;
        }
        if (previous.roadMs() > 0)
            worst.take(road, previous);
        ++measured;
        out << QStringLiteral("%1  %2  %3  %4  %5  %6 | %7 %8  %9 %10  %11 %12  %13 %14  %15 %16")
                   .arg(slotCount, 5)
                   .arg(road.poles, 5)
                   .arg(road.sector, 6, 'f', 1)
                   .arg(road.segments, 8)
                   .arg(road.triangles, 9)
                   .arg(road.ringChords, 6)
                   .arg(road.generateMs, 8, 'f', 1)
                   .arg(ratio(road.generateMs, previous.generateMs), 5)
                   .arg(road.meshMs, 8, 'f', 1)
                   .arg(ratio(road.meshMs, previous.meshMs), 5)
                   .arg(road.exportMs, 6, 'f', 1)
                   .arg(ratio(road.exportMs, previous.exportMs), 5)
                   .arg(road.roadMs(), 8, 'f', 1)
                   .arg(ratio(road.roadMs(), previous.roadMs()), 5)
                   .arg(road.peakMb, 7, 'f', 0)
                   .arg(ratio(road.peakMb, previous.peakMb), 5);
        if (options.process) {
            if (road.process.ran)
                out << QStringLiteral(" | %1 %2  %3 %4")
                           .arg(road.process.wallMs, 10, 'f', 1)
                           .arg(ratio(road.process.wallMs, previous.process.wallMs), 5)
                           .arg(road.process.peakMb, 7, 'f', 0)
                           .arg(ratio(road.process.peakMb, previous.process.peakMb), 5);
            else
                out << " | the studio failed: " << road.process.failure;
        }
        out << (road.exported ? QString() : QStringLiteral("  (export failed)")) << '\n';
        out.flush();
        previous = road;
    }
    if (!complete) {
        out << "a machine was refused: the growth is not measured\n";
    } else if (measured >= 2) {
        out << "largest growth per doubling: road " << met(worst.road, 2.3) << ", its memory "
            << met(worst.roadMemory, 2.0);
        if (options.process && worst.process > 0)
            out << "; process " << met(worst.process, 2.3) << ", its memory " << met(worst.processMemory, 2.0);
        out << '\n';
    }
    out.flush();
}

bool parse(const QStringList &arguments, Options *options)
{
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments.at(i);
        bool number = false;
        const int slotCount = a.toInt(&number);
        if (number && slotCount > 0) {
            options->slotCounts << slotCount;
        } else if (a == QLatin1String("--runs") && i + 1 < arguments.size()) {
            options->runs = arguments.at(++i).toInt(&number);
            if (!number || options->runs < 1)
                return false;
        } else if (a == QLatin1String("--studio") && i + 1 < arguments.size()) {
            options->studio = arguments.at(++i);
        } else if (a == QLatin1String("--no-process")) {
            options->process = false;
        } else if (a == QLatin1String("--log")) {
            options->log = true;
        } else if (!a.startsWith(QLatin1String("--"))
                   && std::any_of(std::begin(kFamilies), std::end(kFamilies),
                                  [&a](const Family &f) { return a == QLatin1String(f.word); })) {
            options->family = a;
        } else {
            return false;
        }
    }
    return true;
}
} // namespace

int main(int argc, char **argv)
{
    const int launched = runLauncher(argc, argv, 1800);
    if (launched >= 0)
        return launched;
    BenchApplication<QApplication> app(argc, argv, BenchLog::Critical);
    QTextStream out(stdout);
    Options options;
    if (!parse(app.arguments(), &options)) {
        QTextStream(stderr) << "usage: bench_slaveroad [--runs N] [--studio PATH] [--no-process] [--log] "
                               "[prime|composite|common] [slot count ...]\n";
        return 2;
    }
    if (options.log)
        installBenchLog(BenchLog::Everything);
    if (options.slotCounts.isEmpty())
        options.slotCounts = {48, 96, 192, 384, 768};
    if (options.studio.isEmpty())
        options.studio = buildExecutableDirectory() + QStringLiteral("/kestrix-studio");
    if (options.process && !QFile::exists(options.studio)) {
        out << options.studio << " not built: the road is measured in this process only.\n";
        options.process = false;
    }
    QTemporaryDir dir;
    out << "Slave road (generate, mesh, export) on " << benchThreads() << " threads, best of " << options.runs
        << " runs; bore grows with the slots, radial build 60 mm, triangle side 10 mm.\n";
    if (options.process)
        out << "As a process: " << options.studio << " -s T -x out.mat -p hidden project.kst, its runs taking turns "
               "with those in here.\n";
    for (const Family &family : kFamilies)
        if (options.family.isEmpty() || options.family == QLatin1String(family.word))
            runFamily(out, family, options, dir.path());
    return 0;
}
