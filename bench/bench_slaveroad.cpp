// The slave road: the motor generated, its mesh built and the MAT model file
// written, as the slave close does it, for machines of 48 to 768 slots whose
// bore grows with the slot count (slot pitch and radial build kept); once with
// a pole count coprime with the slots (the whole circle is meshed) and once
// with one that shares a large factor with them (a sector).  Prints the
// segment count, the triangles, the chords of an air-gap ring, the time of each
// step and its growth per doubling of the slots, and the growth of the whole
// road (goal: at most 2.3 from 48 to 768 slots).  Each time is the best of
// three runs, as other work on the machine only ever adds to it.  A machine
// whose geometry is refused is named with its error and measures nothing.
// Slot counts given as arguments measure only those machines, and a word
// ("coprime" or "common") only that series.
#include "benchmachine.h"
#include "benchsupport.h"

#include "core/document.h"
#include "exchange/matmodelexporter.h"
#include "mesh/meshtables.h"
#include "mesh/motormeshbuilder.h"
#include "views/motorgeometryscene.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <algorithm>

namespace {
constexpr int kRuns = 3;

double msSince(QElapsedTimer &timer)
{
    const double ms = milliseconds(timer);
    timer.restart();
    return ms;
}

// One machine's road: the times of its steps and what they made.
struct Road
{
    QString refusal; // the geometry error text of a refused machine
    int poles = 0;
    double bore = 0;
    double sector = 0;
    int segments = 0;
    int triangles = 0;
    int ringChords = 0;
    bool exported = false;
    double generateMs = 0;
    double meshMs = 0;
    double exportMs = 0;
    double roadMs() const { return generateMs + meshMs + exportMs; }
};

Road runRoad(int slotCount, int polePairs, const QString &matFile)
{
    Road road;
    Document document;
    setUpScaledBenchMachine(document, slotCount, polePairs);
    document.markLoaded();
    MotorGeometryScene scene(&document);
    road.poles = 2 * document.rotorNumberPolePairs();
    road.bore = document.statorInnerDiameter();
    QElapsedTimer timer;
    timer.start();
    document.generateMotorGeometry();
    road.generateMs = msSince(timer);
    if (document.geometryErrors() != 0) {
        road.refusal = document.geometryErrorsText();
        return road;
    }
    MotorMeshBuilder builder(&document);
    builder.build();
    road.meshMs = msSince(timer);
    road.exported = MatModelExporter(document).exportToMat(matFile);
    road.exportMs = msSince(timer);
    road.sector = document.periodAngle();
    road.segments = int(document.geometryData().segments.size());
    road.triangles = int(meshTables(document.cdt()).triangles.size());
    road.ringChords = builder.ringChords();
    return road;
}

// The best of kRuns runs, step by step.
Road bestRoad(int slotCount, int polePairs, const QString &matFile)
{
    Road best = runRoad(slotCount, polePairs, matFile);
    for (int run = 1; run < kRuns && best.refusal.isEmpty(); ++run) {
        const Road road = runRoad(slotCount, polePairs, matFile);
        best.generateMs = std::min(best.generateMs, road.generateMs);
        best.meshMs = std::min(best.meshMs, road.meshMs);
        best.exportMs = std::min(best.exportMs, road.exportMs);
        best.exported = best.exported && road.exported;
    }
    return best;
}

QString ratio(double now, double before)
{
    return before > 0 ? QString::number(now / before, 'f', 2) : QStringLiteral("-");
}
} // namespace

int main(int argc, char **argv)
{
    BenchApplication<QApplication> app(argc, argv, BenchLog::Critical);
    QTextStream out(stdout);
    QTemporaryDir dir;
    const QString matFile = dir.filePath(QStringLiteral("road.mat"));
    QList<int> slotCounts;
    QString onlyFamily;
    for (int i = 1; i < argc; ++i) {
        bool number = false;
        const int slotCount = QString::fromLocal8Bit(argv[i]).toInt(&number);
        if (number)
            slotCounts << slotCount;
        else
            onlyFamily = QString::fromLocal8Bit(argv[i]);
    }
    if (slotCounts.isEmpty())
        slotCounts = {48, 96, 192, 384, 768};
    out << "Slave road (generate, mesh, export) on " << benchThreads() << " threads, best of " << kRuns
        << " runs; bore grows with the slots, radial build 60 mm, triangle side 10 mm.\n";
    struct Family
    {
        const char *name;
        int (*polePairs)(int slotCount);
    };
    const Family families[] = {
        {"coprime (p = Ns/2 - 1)", [](int slotCount) { return slotCount / 2 - 1; }},
        {"common (p = Ns/6)", [](int slotCount) { return slotCount / 6; }},
    };
    for (const Family &family : families) {
        if (!onlyFamily.isEmpty() && !QString::fromLatin1(family.name).startsWith(onlyFamily))
            continue;
        out << '\n' << family.name << '\n';
        out << "slots  poles  bore mm  sector  segments  triangles  ring chords  generate ms     x   mesh ms     x  "
               "export ms     x   road ms     x\n";
        out.flush();
        Road previous;
        double worst = 0;
        int measured = 0;
        bool complete = true;
        for (int slotCount : qAsConst(slotCounts)) {
            const Road road = bestRoad(slotCount, family.polePairs(slotCount), matFile);
            if (!road.refusal.isEmpty()) {
                out << QStringLiteral("%1  %2  %3  refused: %4\n")
                           .arg(slotCount, 5)
                           .arg(road.poles, 5)
                           .arg(road.bore, 7, 'f', 0)
                           .arg(road.refusal);
                out.flush();
                complete = false;
                previous = Road();
                continue;
            }
            if (previous.roadMs() > 0)
                worst = std::max(worst, road.roadMs() / previous.roadMs());
            ++measured;
            out << QStringLiteral("%1  %2  %3  %4  %5  %6  %7  %8 %9  %10 %11  %12 %13  %14 %15%16\n")
                       .arg(slotCount, 5)
                       .arg(road.poles, 5)
                       .arg(road.bore, 7, 'f', 0)
                       .arg(road.sector, 6, 'f', 1)
                       .arg(road.segments, 8)
                       .arg(road.triangles, 9)
                       .arg(road.ringChords, 11)
                       .arg(road.generateMs, 11, 'f', 1)
                       .arg(ratio(road.generateMs, previous.generateMs), 5)
                       .arg(road.meshMs, 8, 'f', 1)
                       .arg(ratio(road.meshMs, previous.meshMs), 5)
                       .arg(road.exportMs, 9, 'f', 1)
                       .arg(ratio(road.exportMs, previous.exportMs), 5)
                       .arg(road.roadMs(), 8, 'f', 1)
                       .arg(ratio(road.roadMs(), previous.roadMs()), 5)
                       .arg(road.exported ? QString() : QStringLiteral("  (export failed)"));
            out.flush();
            previous = road;
        }
        if (!complete)
            out << "a machine was refused: the growth is not measured\n";
        else if (measured >= 2)
            out << QStringLiteral("largest growth of the road per doubling %1 (goal at most 2.3): %2\n")
                       .arg(worst, 0, 'f', 2)
                       .arg(worst <= 2.3 ? QStringLiteral("met") : QStringLiteral("not met"));
    }
    return 0;
}
