// DXF reading and writing speed.  Reading: drawings of 10,000, 30,000 and
// 100,000 entities (lines, arcs, circles, bulged polylines) written by ezdxf,
// ASCII and binary; the time per entity should stay flat as the drawing grows.
// Writing: the export of a 96-slot machine.  Pass a folder to keep the files.
#include "benchmachine.h"
#include "benchsupport.h"

#include "core/document.h"
#include "exchange/dxfreader.h"
#include "exchange/dxfwriter.h"
#include "geometry/subdomain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {
const char *kDrawingScript = R"PY(
import ezdxf, math, sys
folder = sys.argv[1]
for count in (10000, 30000, 100000):
    doc = ezdxf.new('R2000')
    msp = doc.modelspace()
    side = int(math.ceil(math.sqrt(count / 4)))
    made = 0
    for i in range(side):
        for j in range(side):
            if made >= count:
                break
            x, y = 10.0 * i, 10.0 * j
            msp.add_line((x, y), (x + 4, y + 1))
            msp.add_arc((x + 5, y + 5), 2, 10, 170)
            msp.add_circle((x + 2, y + 7), 1)
            msp.add_lwpolyline([(x + 6, y + 1, 0.5), (x + 9, y + 2, 0), (x + 8, y + 4, 0)], format='xyb')
            made += 4
    doc.saveas('%s/drawing_%d.dxf' % (folder, count))
    if count == 100000:
        doc.saveas('%s/drawing_%d_bin.dxf' % (folder, count), fmt='bin')
)PY";

double bestOf(int runs, const std::function<void()> &work)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, milliseconds(timer));
    }
    return best;
}
} // namespace

int main(int argc, char *argv[])
{
    BenchApplication<QApplication> app(argc, argv, BenchLog::Nothing);
    QTemporaryDir temporary;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();

    QProcess python;
    python.start(QStringLiteral(KX_SYSTEM_PYTHON), {QStringLiteral("-c"), QString::fromUtf8(kDrawingScript), folder});
    if (!python.waitForFinished(600000) || python.exitCode() != 0) {
        std::fprintf(stderr, "ezdxf could not write the drawings: %s\n", python.readAllStandardError().constData());
        return 1;
    }

    std::printf("Reading, best of 3 runs\n");
    std::printf("drawing                      entities    shapes       ms   us/entity\n");
    const QStringList names = {QStringLiteral("drawing_10000"), QStringLiteral("drawing_30000"),
                               QStringLiteral("drawing_100000"), QStringLiteral("drawing_100000_bin")};
    for (const QString &name : names) {
        const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".dxf");
        DXF_Reader reader;
        const double ms = bestOf(3, [&] { reader.read(path); });
        if (!reader.errorText().isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(reader.errorText()));
            return 1;
        }
        std::printf("%-26s %10d %9d %8.1f %11.2f\n", qPrintable(name), reader.entityCount(),
                    int(reader.shapes().size()), ms, 1000.0 * ms / std::max(1, reader.entityCount()));
    }

    Document document;
    setUpBenchMachine(document, 96, 16);
    document.generateMotorGeometry();
    const QString exportPath = folder + QStringLiteral("/machine_96_slots.dxf");
    DXF_Writer writer(document.geometryData());
    bool ok = true;
    const double ms = bestOf(3, [&] { ok = ok && writer.write(exportPath); });
    if (!ok) {
        std::fprintf(stderr, "export failed: %s\n", qPrintable(writer.errorText()));
        return 1;
    }
    std::printf("\nWriting, best of 3 runs\n");
    std::printf("96 slots, 32 poles: %d regions, %d lines, %d arcs, %.1f ms, %lld bytes\n",
                int(document.subdomains().size()), writer.lineCount(), writer.arcCount(), ms,
                QFileInfo(exportPath).size());
    return 0;
}
