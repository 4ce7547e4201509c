// Prints how long the example project takes to open, to generate its whole
// motor, and to save.
#include "benchsupport.h"

#include "base/buildpaths.h"
#include "core/document.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

// Sums each phase over five runs and divides by the run count at the end, so a slow first run
// raises the mean; a failed load or save ends with 1 before any figures print.
int main(int argc, char *argv[])
{
    BenchApplication<QApplication> app(argc, argv, BenchLog::Nothing);
    const QString example = buildAssetsDirectory() + QStringLiteral("/examples/example.kst");
    QTemporaryDir dir;
    const int runs = 5;
    double open = 0, generate = 0, save = 0;
    int regions = 0;
    for (int run = 0; run < runs; ++run) {
        // A fresh document per run, built before the clock starts and destroyed after the last
        // reading, so neither cost is counted.
        Document document;
        QElapsedTimer timer;
        timer.start();
        if (!document.load(example)) {
            std::fprintf(stderr, "cannot open %s\n", qPrintable(example));
            return 1;
        }
        open += milliseconds(timer);
        timer.restart();
        document.generateMotorGeometry();
        generate += milliseconds(timer);
        // Read after the generation time is taken; the last run's count is the one printed.
        regions = document.geometryData().subdomains.size();
        document.setModified(true);
        timer.restart();
        // From the second run on, the copy from the run before is already there under this name.
        if (!document.save(dir.filePath(QStringLiteral("copy.kst")), nullptr)) {
            std::fprintf(stderr, "cannot save\n");
            return 1;
        }
        save += milliseconds(timer);
    }
    std::printf("example project (%d regions), mean of %d runs\n", regions, runs);
    std::printf("  open      %8.2f ms\n", open / runs);
    std::printf("  generate  %8.2f ms\n", generate / runs);
    std::printf("  save      %8.2f ms\n", save / runs);
    return 0;
}
