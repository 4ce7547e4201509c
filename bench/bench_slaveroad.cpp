// The slave road: the motor generated, its mesh built and the MAT model file
// written, as the slave close does it, for machines of 48 to 768 slots; once
// with a pole count coprime with the slots (the whole circle is meshed) and
// once with one that shares a large factor with them (a sector).  Prints the
// segment count, the triangles, the chords of an air-gap ring, the time of each
// step and the growth of the whole road per doubling of the slots (goal: at
// most 2.3 from 48 to 768 slots).  One run per machine.
#include "benchlog.h"
#include "benchmachine.h"

#include "core/document.h"
#include "editors/motorgeometryscene.h"
#include "exchange/matmodelexporter.h"
#include "mesh/meshtables.h"
#include "mesh/motormeshbuilder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>

namespace {
double msSince(QElapsedTimer &timer)
{
    const double ms = timer.nsecsElapsed() / 1e6;
    timer.restart();
    return ms;
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    logCriticalMessagesOnly();
    QTextStream out(stdout);
    QTemporaryDir dir;
    out << "Slave road (generate, mesh, export) on " << QThread::idealThreadCount() << " threads, one run each.\n";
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
        out << '\n' << family.name << '\n';
        out << "slots  poles  sector  segments  triangles  ring chords  generate ms  mesh ms  export ms  road ms  "
               "growth\n";
        out.flush();
        double previous = 0, worst = 0;
        for (int slotCount = 48; slotCount <= 768; slotCount *= 2) {
            Document document;
            setUpBenchMachine(document, slotCount, family.polePairs(slotCount));
            document.markLoaded();
            MotorGeometryScene scene(&document);
            QElapsedTimer timer;
            timer.start();
            document.generateMotorGeometry();
            const double generateMs = msSince(timer);
            MotorMeshBuilder builder(&document);
            builder.build();
            const double meshMs = msSince(timer);
            const bool exported = MatModelExporter(document).exportToMat(dir.filePath(QStringLiteral("road.mat")));
            const double exportMs = msSince(timer);
            const double road = generateMs + meshMs + exportMs;
            const double growth = previous > 0 ? road / previous : 0;
            worst = std::max(worst, growth);
            out << QStringLiteral("%1  %2  %3  %4  %5  %6  %7  %8  %9  %10  %11%12\n")
                       .arg(slotCount, 5)
                       .arg(2 * document.rotorNumberPolePairs(), 5)
                       .arg(document.periodAngle(), 6, 'f', 1)
                       .arg(int(document.geometryData().segments.size()), 8)
                       .arg(meshTables(document.cdt()).triangles.size(), 9)
                       .arg(builder.ringChords(), 11)
                       .arg(generateMs, 11, 'f', 1)
                       .arg(meshMs, 7, 'f', 1)
                       .arg(exportMs, 9, 'f', 1)
                       .arg(road, 7, 'f', 1)
                       .arg(previous > 0 ? QString::number(growth, 'f', 2) : QStringLiteral("-"), 6)
                       .arg(exported ? QString() : QStringLiteral("  (export failed)"));
            out.flush();
            previous = road;
        }
        out << QStringLiteral("largest growth per doubling %1 (goal at most 2.3): %2\n")
                   .arg(worst, 0, 'f', 2)
                   .arg(worst <= 2.3 ? QStringLiteral("met") : QStringLiteral("not met"));
    }
    return 0;
}
