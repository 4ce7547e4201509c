// Export of the MAT model file, as "Export to MAT" and the slave close write
// it: for the bundled example and a 48-slot, 8-pole machine (down to about
// 300 000 triangles), the triangle count, the time of the region search
// alone and of the whole export (best of three, the region search included),
// and of it what the window's thread does: taking what the file holds (the
// exporter's construction); the rest is written on the pool.  Targets: under
// 200 ms for the example, under 100 ms on the window's thread for
// 300 000 triangles.
#include "benchmachine.h"
#include "benchsupport.h"

#include "base/buildpaths.h"
#include "core/document.h"
#include "exchange/matmodelexporter.h"
#include "mesh/meshregions.h"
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
void report(QTextStream &out, const QString &name, Document &document, const QString &file)
{
    MotorGeometryScene scene(&document);
    document.generateMotorGeometry();
    MotorMeshBuilder(&document).build();
    const MeshTables tables = meshTables(document.cdt());
    double regionsMs = 1e300;
    double exportMs = 1e300;
    double windowMs = 1e300;
    bool ok = true;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer timer;
        timer.start();
        const QVector<MeshElement> elements = meshElementSubdomains(document, tables);
        regionsMs = std::min(regionsMs, milliseconds(timer));
        timer.restart();
        MatModelExporter exporter(document);
        windowMs = std::min(windowMs, milliseconds(timer));
        ok = exporter.exportToMat(file) && ok;
        exportMs = std::min(exportMs, milliseconds(timer));
    }
    out << QStringLiteral("%1  %2 triangles, %3 vertices: regions %4 ms, export %5 ms, on the window's thread %6 ms%7\n")
               .arg(name, -28)
               .arg(tables.triangles.size(), 7)
               .arg(tables.points.size(), 7)
               .arg(regionsMs, 7, 'f', 1)
               .arg(exportMs, 7, 'f', 1)
               .arg(windowMs, 7, 'f', 1)
               .arg(ok ? QString() : QStringLiteral(" (failed)"));
    out.flush();
}
} // namespace

int main(int argc, char **argv)
{
    BenchApplication<QApplication> app(argc, argv, BenchLog::Critical);
    QTextStream out(stdout);
    QTemporaryDir dir;
    out << "MAT model export, best of three runs on " << benchThreads() << " threads.\n";
    {
        Document example;
        if (example.load(buildAssetsDirectory() + QStringLiteral("/examples/example.kst")))
            report(out, QStringLiteral("example (36 slots, 6 poles)"), example, dir.filePath("example.mat"));
        else
            out << "the example project could not be loaded\n";
    }
    for (double size : {0.0, 2.0, 0.38}) {
        Document document;
        setUpBenchMachine(document, 48, 4);
        document.markLoaded();
        if (size > 0) {
            document.setAutoSizeBoundMesh(false);
            document.setSizeBoundMesh(size);
        }
        report(out, size > 0 ? QStringLiteral("48 slots, 8 poles, %1 mm").arg(size) : QStringLiteral("48 slots, 8 poles"),
               document, dir.filePath("machine.mat"));
    }
    return 0;
}
