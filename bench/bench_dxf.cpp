// DXF reading and writing speed.  Reading: drawings of 3,000, 10,000 and
// 30,000 entities (lines, arcs, circles, bulged polylines; the largest makes
// 90,000 lines and arcs, near the reader's cap) written by ezdxf, ASCII and
// binary; the time per entity should stay flat as the drawing grows.
// Writing: the export of a 96-slot machine.  Small drawings that expand into
// much work: nested insertion arrays, arrays of one line or arc, one line
// drawn along itself again and again, a fan of arcs, one long spline; each
// read, analysed as the import dialog analyses it, and run through the
// dialog until its analysis is shown.  A row whose smaller neighbour took
// longer than a minute is skipped.  Pass a folder to keep the files.
#include "benchmachine.h"
#include "benchsupport.h"

#include "../tests/exchange/dxfstressdrawings.h"

#include "core/document.h"
#include "exchange/dxfdrawinganalysis.h"
#include "exchange/dxfgeometrydlg.h"
#include "exchange/dxfreader.h"
#include "exchange/dxfwriter.h"
#include "geometry/subdomain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {
const char *kDrawingScript = R"PY(
import ezdxf, math, sys
folder = sys.argv[1]
for count in (3000, 10000, 30000):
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
    if count == 30000:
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

struct StressRow
{
    QString name;
    QByteArray data;
    // What the drawing expands to, for the estimate of the next row.
    double size;
};

// Reads, analyses and shows one drawing; returns the milliseconds the read and
// the analysis took (the dialog repeats them and adds a constant).
double measureStress(const StressRow &row, const QString &folder)
{
    const QString path = folder + QLatin1Char('/') + row.name + QStringLiteral(".dxf");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(row.data) != row.data.size()) {
        std::printf("%-24s cannot be written\n", qPrintable(row.name));
        return false;
    }
    file.close();
    resetPeakMemory();
    QElapsedTimer timer;
    timer.start();
    DXF_Reader reader;
    const bool read = reader.read(path);
    const double readMs = milliseconds(timer);
    double analysisMs = 0;
    int regions = 0;
    if (read) {
        timer.restart();
        DxfDrawingAnalysis analysis(DxfDrawingAnalysis::StatorSlot);
        analysis.setShapes(reader.shapes());
        analysis.build(1, 0);
        analysis.check();
        analysis.updateRadii();
        analysisMs = milliseconds(timer);
        regions = analysis.geometryData().subdomains.size();
    }
    timer.restart();
    double dialogMs = 0;
    {
        Document document;
        DxfGeometryDlg dialog(path, &document, DxfGeometryDlg::StatorSlot);
        QElapsedTimer limit;
        limit.start();
        while (!dialog.hasAnalysed() && limit.elapsed() < 600000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        dialogMs = milliseconds(timer);
    }
    const QString outcome = read ? QStringLiteral("%1 shapes, %2 regions").arg(reader.shapes().size()).arg(regions)
                                 : reader.errorText().section(QStringLiteral(": "), 1);
    std::printf("%-24s %7lld %10.1f %10.1f %10.1f %8.0f  %s\n", qPrintable(row.name), qint64(row.data.size()), readMs,
                analysisMs, dialogMs, peakMegabytes(), qPrintable(outcome));
    std::fflush(stdout);
    return readMs + analysisMs;
}

// A row whose read and analysis, estimated in proportion to its size from the
// row before, would take more than five minutes is skipped with the rest, as
// are the rows KX_BENCH_SKIP names (separated by commas).
void measureStressRows(const QList<StressRow> &rows, const QString &folder)
{
    const QStringList skipped = QString::fromLocal8Bit(qgetenv("KX_BENCH_SKIP")).split(QLatin1Char(','));
    double lastMs = 0, lastSize = 0;
    for (const StressRow &row : rows) {
        if (skipped.contains(row.name)) {
            std::printf("%-24s skipped (KX_BENCH_SKIP)\n", qPrintable(row.name));
            continue;
        }
        const double estimate = lastSize > 0 ? lastMs * row.size / lastSize : 0;
        if (estimate > 300000) {
            std::printf("%-24s skipped with the larger rows: at least %.0f s estimated\n", qPrintable(row.name),
                        estimate / 1000);
            return;
        }
        lastMs = measureStress(row, folder);
        lastSize = row.size;
    }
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
    const QStringList names = {QStringLiteral("drawing_3000"), QStringLiteral("drawing_10000"),
                               QStringLiteral("drawing_30000"), QStringLiteral("drawing_30000_bin")};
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

    std::printf("\nDrawings that expand: read, analysis (regions, check, radii), dialog until analysed\n");
    std::printf("drawing                    bytes    read ms analysis ms  dialog ms  peak MB  result\n");
    measureStressRows({{QStringLiteral("nested_100x100_1"), DxfStress::nestedInsertArrays(1, 100, 100), 1e4},
                       {QStringLiteral("nested_100x100_2"), DxfStress::nestedInsertArrays(2, 100, 100), 1e8},
                       {QStringLiteral("nested_100x100_3"), DxfStress::nestedInsertArrays(3, 100, 100), 1e12}},
                      folder);
    measureStressRows({{QStringLiteral("lines_1000"), DxfStress::entityArray(DxfStress::shortLine(), 40, 25), 1e3},
                       {QStringLiteral("lines_10000"), DxfStress::entityArray(DxfStress::shortLine(), 200, 50), 1e4},
                       {QStringLiteral("lines_100000"), DxfStress::entityArray(DxfStress::shortLine(), 400, 250), 1e5},
                       {QStringLiteral("lines_1960000"), DxfStress::entityArray(DxfStress::shortLine(), 1400, 1400), 1.96e6}},
                      folder);
    measureStressRows({{QStringLiteral("arcs_1000"), DxfStress::entityArray(DxfStress::quarterArc(), 40, 25), 1e3},
                       {QStringLiteral("arcs_10000"), DxfStress::entityArray(DxfStress::quarterArc(), 200, 50), 1e4},
                       {QStringLiteral("arcs_100000"), DxfStress::entityArray(DxfStress::quarterArc(), 400, 250), 1e5}},
                      folder);
    // A whole stator of more slots than a division factor cuts: "analysis" is
    // the region search that the dialog no longer waits for.  Two circles
    // and four lines a slot.
    measureStressRows({{QStringLiteral("whole_stator_720"), DxfStress::wholeStator(720), 2 + 4 * 720}}, folder);
    // Long shapes over one another: one line drawn again and again a little
    // further along itself, a fan of half circles through two common points.
    measureStressRows({{QStringLiteral("shifted_line_1000"), DxfStress::shiftedLine(1000), 1e3},
                       {QStringLiteral("shifted_line_10000"), DxfStress::shiftedLine(10000), 1e4}},
                      folder);
    measureStressRows({{QStringLiteral("arc_fan_100"), DxfStress::arcFan(100), 1e2},
                       {QStringLiteral("arc_fan_1000"), DxfStress::arcFan(1000), 1e3}},
                      folder);
    measureStressRows({{QStringLiteral("spline_20000"), DxfStress::longSpline(20000), 20000},
                       {QStringLiteral("spline_50000"), DxfStress::longSpline(50000), 50000},
                       {QStringLiteral("spline_100000"), DxfStress::longSpline(100000), 100000},
                       {QStringLiteral("spline_200000"), DxfStress::longSpline(200000), 200000}},
                      folder);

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
