// The graph build and region search of drawings of long lines and arcs lying
// close together (hatches, grids, tangents, a line drawn again and again
// along itself, a fan of arcs, a circle drawn again and again turned), as a
// drawing import runs them, beside the same number of short scattered lines.
// Prints for each drawing and count the milliseconds (all, and the graph's
// share), the nodes, segments and regions, the candidates the graph build
// looked at and the pairs of segments it searched for crossings precisely.  A row whose smaller neighbour took longer than 20 s is
// skipped.  Arguments "<kind number> <count>" run one row.
#include "benchsupport.h"

#include "../tests/geometry/longsegmentdrawings.h"

#include "geometry/geometrygenerator.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

namespace {
// Short lines, each in a cell of its own: the peer every drawing is set beside.
JsShapePtrList scattered(int count)
{
    JsShapePtrList shapes;
    const int side = int(std::ceil(std::sqrt(double(count))));
    for (int i = 0; i < count; ++i) {
        const double x = 100.0 * (i % side) / side, y = 100.0 * (i / side) / side;
        shapes << LongSegments::line(x, y, x + 40.0 / side, y + 30.0 / side);
    }
    return shapes;
}

double measure(const QString &name, const JsShapePtrList &shapes)
{
    QElapsedTimer timer;
    timer.start();
    GeometryGenerator generator;
    // As generate() does it, in two steps: the graph, then its regions.
    generator.setShapes(shapes, 0, false);
    const double graphMs = milliseconds(timer);
    generator.subdomains = generator.buildSubdomains();
    const GeometryData data = generator.makeData(false);
    const double ms = milliseconds(timer);
    std::printf("%-24s %6d %10.1f %10.1f %8d %8d %7d %12lld %10lld  %s\n", qPrintable(name), shapes.size(), ms,
                graphMs, data.nodes.size(), data.segments.size(), data.subdomains.size(), generator.candidatePairs(),
                generator.crossingChecks(), qPrintable(generator.refusal));
    std::fflush(stdout);
    return ms;
}
} // namespace

int main(int argc, char *argv[])
{
    BenchApplication<QCoreApplication> app(argc, argv, BenchLog::Nothing);
    std::printf("%-24s %6s %10s %10s %8s %8s %7s %12s %10s\n", "drawing", "shapes", "ms", "graph ms", "nodes",
                "segments", "regions", "candidates", "checks");
    if (argc == 3) {
        const auto kind = LongSegments::Kind(atoi(argv[1]));
        measure(LongSegments::kindName(kind), LongSegments::drawing(kind, atoi(argv[2])));
        return 0;
    }
    const QList<QPair<LongSegments::Kind, QList<int>>> rows = {
        {LongSegments::Horizontal, {2000, 20000}}, {LongSegments::Diagonal, {400, 4000}},
        {LongSegments::CrossHatch, {80, 800}},     {LongSegments::Grid, {40, 400}},
        {LongSegments::Tangents, {20, 200}},       {LongSegments::Shifted, {1000, 10000}},
        {LongSegments::Fan, {4, 100, 1000}},       {LongSegments::Turned, {100, 1000}},
    };
    for (const auto &row : rows) {
        double last = 0;
        for (int count : row.second) {
            if (last > 20000) {
                std::printf("%-24s %6d skipped\n", qPrintable(LongSegments::kindName(row.first)), count);
                continue;
            }
            last = measure(LongSegments::kindName(row.first), LongSegments::drawing(row.first, count));
        }
        measure(QStringLiteral("  scattered short lines"), scattered(row.second.last()));
    }
    return 0;
}
