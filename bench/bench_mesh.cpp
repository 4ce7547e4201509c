// The motor mesh as the mesh page builds it, on the machines of the mesh
// tests' table (the bundled example among them) and on the 192-slot machine of
// the slave road with a sector, beside the same sector meshed by gmsh.
//
// gmsh gets the sector as the regions' real boundaries, lines and circular
// arcs, with the air-gap rings, and our size rule as its size field
// (sectorgeometry.h, gmshsector.h): the size bound, the air gap's chords and
// the arcs' starting chords, growing away from them by the grading (0.5 mm
// per mm unless --grading says otherwise).  gmsh's size factor is adjusted
// until its triangle count is within 3 % of ours; it scales the whole field,
// the air gap's sizes included.  With --gmsh-bound-factor it scales the size
// bound alone: the bulk and the chords the bound caps, not the chords our
// mesh lays whatever the bound (the air-gap rings', the arcs' finer ones), so
// that both meshes have the same rings of chords in the air gap; at coarse
// sizes gmsh's count then stays above ours, since with those chords it fills
// the thin air-gap layers with more triangles than our one row of each.  Then our build and gmsh's
// run take turns, N times, and each keeps its best time of those and of its
// first run (our first build; gmsh's run that matched the count).  Our time is the
// whole build as the page starts it (items, assembly, smoothing, rings);
// gmsh's is its meshing (1D and 2D), with the model set-up (geometry,
// fragment, size field) shown apart.  Beside the wall time, the processor
// time of the same run, which a loaded machine distorts less.  Both get the same threads: one, or
// --threads N each (our build uses at most two, one per item).
//
// Per mesher: triangles, time, time per triangle, the smallest angle, the
// share of triangles whose smallest angle is below 25 degrees, the smallest
// angle in the air gap and the share of the triangles in the air gap (so that
// the two size fields can be compared); then the ratios of our time to
// gmsh's; at the end a summary, one line per machine and size with both
// meshers' figures side by side.  Where gmsh's library was not
// there at build time (scripts/install-deps --bench installs it), only our
// figures are printed, and a line says so.
//
// bench_mesh [--runs N] [--threads N] [--no-gmsh] [--gmsh-log] [--gmsh-limit S] [--gmsh-algorithm N]
//            [--gmsh-factor F] [--gmsh-bound-factor] [--grading G] [--size MM,MM,...] [--rings MM,MM,...] [--list] [name ...]
// Names pick the machines whose name contains one of them; --size meshes
// every machine with each of those maximum triangle sides in turn.  A gmsh run still going
// after S seconds (300) is stopped, and its row says so.  gmsh meshes with
// its default 2D algorithm (6, Frontal-Delaunay) unless --gmsh-algorithm
// names another (5, Delaunay, is its fastest); the count matching starts
// from gmsh's size factor F (1), which saves runs at fine sizes (about 0.7
// there), and at each further size of a machine from the factor that matched
// the last.  The matching takes at most ten runs of gmsh; a row whose counts
// still differ by more than 3 % says so.  Where the two meshes do not
// cover the same area within 1e-3 (more than the two meshes' different chords
// of the arcs take away), a line says so: the geometry gmsh got is then not
// ours.
#include "benchmachine.h"
#include "benchsupport.h"
#include "meshshape.h"
#include "sectorgeometry.h"
#ifdef KX_HAVE_GMSH
#include "gmshsector.h"
#endif

#include "common/meshmachine.h"

#include "base/buildpaths.h"
#include "core/document.h"
#include "mesh/cdt.h"
#include "mesh/meshtables.h"
#include "mesh/motormeshbuilder.h"
#include "views/motorgeometryscene.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace {
constexpr double kCountTolerance = 0.03;
constexpr int kMatchTries = 10; // gmsh's runs at most to match the count

struct Options
{
    int runs = 3;
    int threads = 1;
    bool gmsh = true;
    bool gmshLog = false;
    int gmshLimit = 300; // seconds
    double grading = 0.5; // growth of the size field away from the air gap and the arcs
    int gmshAlgorithm = 6; // gmsh's 2D algorithm: its default, Frontal-Delaunay
    double gmshFactor = 1; // gmsh's size factor the count matching starts from
    bool gmshBoundOnly = false; // the factor on gmsh's size bound alone, not on the air gap's chords
    QVector<double> sizes; // size bounds to mesh every machine at, in turn; none: the machines' own
    bool list = false;
    // The sliding band's rings at each layer count and quality instead of the
    // comparison with gmsh, at these sizes (mm).
    QVector<double> ringSizes;
    QStringList names;
};

struct Machine
{
    QString name;
    MeshMachine machine;
    int scaledSlots = 0; // the slave road's grown machine of this slot count, else the table's
    int scaledPolePairs = 0;
};

QVector<Machine> machines()
{
    QVector<Machine> result;
    for (const auto &row : meshMachineTable())
        result.append({row.first, row.second});
    Machine road;
    road.name = QStringLiteral("scaled 192/32, 720 mm bore, 10 mm size");
    road.scaledSlots = 192;
    road.scaledPolePairs = 32;
    result.append(road);
    return result;
}

// Sets the machine up with its generated geometry, or says why not.
QString setUp(Document &document, const Machine &m, double size)
{
    if (m.scaledSlots > 0) {
        setUpScaledBenchMachine(document, m.scaledSlots, m.scaledPolePairs);
    } else if (m.machine.example) {
        if (!document.load(buildAssetsDirectory() + QStringLiteral("/examples/example.kst")))
            return QStringLiteral("the example project could not be loaded");
    } else {
        setUpMeshMachine(document, m.machine);
    }
    document.markLoaded();
    if (!document.generateMotorGeometry() || document.geometryErrors() != 0)
        return QStringLiteral("geometry refused: ") + document.geometryErrorsText();
    if (m.scaledSlots == 0 && !m.machine.example)
        document.setBoundaryCondition(m.machine.condition);
    if (size > 0) {
        document.setAutoSizeBoundMesh(false);
        document.setSizeBoundMesh(size);
    }
    return QString();
}

struct Figures
{
    QString failure;
    double ms = std::numeric_limits<double>::infinity(); // best of the runs
    MeshShape shape;
    double scale = 1;   // gmsh's size factor
    double cpuMs = std::numeric_limits<double>::infinity(); // processor time of the best run
    double setUpMs = std::numeric_limits<double>::infinity();
    double curvesMs = 0; // gmsh's 1D meshing in its best run
    int tries = 0;       // gmsh's runs to match the count

    bool ran() const { return failure.isEmpty() && shape.triangles > 0; }
    void take(double runMs, double runCpuMs)
    {
        if (runMs < ms)
            cpuMs = runCpuMs;
        ms = std::min(ms, runMs);
    }
};

// Our build, timed as a whole: wall time, and the processor time of the
// process in *cpuMs (which a loaded machine inflates less).
double buildOurs(MotorMeshBuilder &builder, int threads, double *cpuMs)
{
    const double cpu = processorMilliseconds();
    QElapsedTimer timer;
    timer.start();
    builder.build(threads);
    const double ms = milliseconds(timer);
    *cpuMs = processorMilliseconds() - cpu;
    return ms;
}

#ifdef KX_HAVE_GMSH
// gmsh's size factor, from the one given, until its triangle count is within
// the tolerance of ours, in at most kMatchTries runs.  The count goes about
// with the factor to the power -2: each try takes the next factor from that
// law, with the power measured between the last two tries once there are two
// (kept between 1 and 3, since the count moves in steps); once a factor too
// fine and one too coarse are known, the next stays between them (halfway in
// logarithm where the law would leave them).  The figures keep the run
// nearest to our count, with its times.
Figures matchCount(const sectorgeometry::Sector &sector, double r1, double r2, int target, int threads,
                   const gmshsector::Watch &watch, double factor)
{
    Figures f;
    double scale = factor, nearest = std::numeric_limits<double>::infinity();
    double tooFine = 0, tooCoarse = std::numeric_limits<double>::infinity(); // factors giving too many, too few
    double lastLogScale = 0, lastLogCount = 0;
    for (int attempt = 1; attempt <= kMatchTries; ++attempt) {
        const gmshsector::Run run = gmshsector::mesh(sector, scale, threads, watch);
        f.tries = attempt;
        if (!run.failure.isEmpty() || run.triangles.isEmpty()) {
            f.failure = run.failure.isEmpty() ? QStringLiteral("gmsh made no triangles") : run.failure;
            return f;
        }
        const double ratio = double(run.triangles.size()) / target;
        if (std::abs(std::log(ratio)) < nearest) {
            nearest = std::abs(std::log(ratio));
            f.shape = meshShape(run.points, run.triangles, r1, r2);
            f.scale = scale;
            f.ms = run.ms;
            f.cpuMs = run.cpuMs;
            f.curvesMs = run.curvesMs;
            f.setUpMs = run.setUpMs;
        }
        if (std::abs(ratio - 1.0) <= kCountTolerance)
            break;
        if (ratio > 1)
            tooFine = std::max(tooFine, scale);
        else
            tooCoarse = std::min(tooCoarse, scale);
        const double logScale = std::log(scale), logCount = std::log(double(run.triangles.size()));
        double power = 2;
        if (attempt > 1 && std::abs(logScale - lastLogScale) > 1e-9 && std::abs(logCount - lastLogCount) > 1e-9)
            power = std::clamp(-(logCount - lastLogCount) / (logScale - lastLogScale), 1.0, 3.0);
        lastLogScale = logScale;
        lastLogCount = logCount;
        double next = scale * std::clamp(std::exp(std::log(ratio) / power), 0.25, 4.0);
        if (tooFine > 0 && std::isfinite(tooCoarse) && !(next > tooFine && next < tooCoarse))
            next = std::sqrt(tooFine * tooCoarse);
        scale = next;
    }
    return f;
}
#endif

QString row(const QString &name, const Figures &f)
{
    if (!f.ran())
        return QStringLiteral("  %1  %2\n").arg(name, -6).arg(f.failure);
    const MeshShape &s = f.shape;
    return QStringLiteral("  %1 %2 %3 %9 %4 %5 %6 %7 %8\n")
        .arg(name, -6)
        .arg(s.triangles, 9)
        .arg(f.ms, 9, 'f', 1)
        .arg(1000.0 * f.ms / s.triangles, 7, 'f', 2)
        .arg(s.minimum, 8, 'f', 2)
        .arg(100.0 * s.below25Share(), 9, 'f', 2)
        .arg(s.airgapMinimum, 8, 'f', 2)
        .arg(100.0 * s.airgapShare(), 8, 'f', 2)
        .arg(f.cpuMs, 9, 'f', 1);
}

struct Summary
{
    QString name;
    double size = 0;
    Figures ours;
    Figures gmsh;
    QString failure;
};

// The machine at the size bound (0: its own); gmsh's count matching starts
// from the size factor given.
Summary report(QTextStream &out, const Machine &m, const Options &options, int threads, double size, double factor)
{
    Summary summary{m.name, 0, {}, {}, {}};
    Document document;
    MotorGeometryScene scene(&document);
    const QString refusal = setUp(document, m, size);
    out << m.name << (size > 0 ? QStringLiteral(", %1 mm").arg(size) : QString()) << '\n';
    if (!refusal.isEmpty()) {
        out << "  " << refusal << '\n';
        out.flush();
        summary.failure = refusal;
        return summary;
    }
    summary.size = document.sizeBoundMesh();
    MotorMeshBuilder builder(&document);
    Figures ours;
    {
        double cpu = 0;
        const double ms = buildOurs(builder, threads, &cpu);
        ours.take(ms, cpu);
    }
    if (!builder.errors().isEmpty() || document.meshErrors() != 0) {
        out << "  our build failed: "
            << (builder.errors().isEmpty() ? document.meshErrorsText() : builder.errors().join(QStringLiteral("; ")))
            << '\n';
        out.flush();
        summary.failure = QStringLiteral("our build failed");
        return summary;
    }
    const MeshTables tables = meshTables(document.cdt());
    const double r1 = document.isInnerRotor() ? document.rotorOuterDiameter() / 2 : document.statorOuterDiameter() / 2;
    const double r2 = r1 + document.airgap();
    ours.shape = meshShape(tables.points, tables.triangles, r1, r2);
    const sectorgeometry::Sector sector = sectorgeometry::sector(document, builder, options.grading);
    out << QStringLiteral("  sector %1 deg, %2 air-gap layers, size bound %3 mm, ring of %4 chords, %5 triangles "
                          "estimated before the build; %6 lines and %7 arcs, %8 rings\n")
               .arg(document.periodAngle())
               .arg(document.airgapNumberLayers())
               .arg(document.sizeBoundMesh())
               .arg(builder.ringChords())
               .arg(builder.estimatedTriangles())
               .arg(sector.lines.size())
               .arg(sector.arcs.size())
               .arg(sector.ringRadii.size());
    out.flush();

    Figures gmsh;
#ifdef KX_HAVE_GMSH
    const gmshsector::Watch watch{options.gmshLog, options.gmshLimit, options.gmshAlgorithm, options.gmshBoundOnly};
    if (options.gmsh)
        gmsh = matchCount(sector, r1, r2, ours.shape.triangles, threads, watch, factor);
    else
        gmsh.failure = QStringLiteral("gmsh not run (--no-gmsh)");
#else
    gmsh.failure = QStringLiteral("gmsh absent");
#endif
    MeshBuildTimes steps = builder.times();
    double stepsOf = ours.ms;
    for (int run = 1; run <= options.runs; ++run) {
        double cpu = 0;
        const double ms = buildOurs(builder, threads, &cpu);
        if (ms < stepsOf) {
            steps = builder.times();
            stepsOf = ms;
        }
        ours.take(ms, cpu);
#ifdef KX_HAVE_GMSH
        if (gmsh.ran()) {
            const gmshsector::Run again = gmshsector::mesh(sector, gmsh.scale, threads, watch);
            if (again.failure.isEmpty()) {
                if (again.ms < gmsh.ms)
                    gmsh.curvesMs = again.curvesMs;
                gmsh.take(again.ms, again.cpuMs);
                gmsh.setUpMs = std::min(gmsh.setUpMs, again.setUpMs);
            }
        }
#endif
    }
    out << QStringLiteral("  %1 %2 %3 %9 %4 %5 %6 %7 %8\n")
               .arg(QString(), -6)
               .arg(QStringLiteral("triangles"), 9)
               .arg(QStringLiteral("ms"), 9)
               .arg(QStringLiteral("us/tri"), 7)
               .arg(QStringLiteral("min deg"), 8)
               .arg(QStringLiteral("% <25 deg"), 9)
               .arg(QStringLiteral("gap min"), 8)
               .arg(QStringLiteral("% in gap"), 8)
               .arg(QStringLiteral("cpu ms"), 9);
    out << row(QStringLiteral("ours"), ours)
        << QStringLiteral("   items %1 ms (stator %2, rotor %3, Lloyd %4 + %5), assembly %6 ms\n")
               .arg(steps.itemsMs)
               .arg(steps.statorItemMs)
               .arg(steps.rotorItemMs)
               .arg(steps.statorLloydMs)
               .arg(steps.rotorLloydMs)
               .arg(steps.assemblyMs);
    if (options.gmsh)
        out << row(QStringLiteral("gmsh"), gmsh);
    if (gmsh.ran()) {
        const double counts = double(gmsh.shape.triangles) / ours.shape.triangles;
        const double perTriangle = (ours.ms / ours.shape.triangles) / (gmsh.ms / gmsh.shape.triangles);
        const double perTriangleCpu = (ours.cpuMs / ours.shape.triangles) / (gmsh.cpuMs / gmsh.shape.triangles);
        const double areas = gmsh.shape.area / ours.shape.area;
        if (std::abs(areas - 1) > 1e-3)
            out << QStringLiteral("   the meshes cover different areas: gmsh/ours %1\n").arg(areas, 0, 'f', 6);
        out << QStringLiteral("   size factor %1 (run %8 of the matching), 1D %2 ms of it, model set-up %3 ms apart; ours/gmsh: time %4, "
                              "per triangle %5 (processor time %7)%6\n")
                   .arg(gmsh.scale, 0, 'g', 4)
                   .arg(gmsh.curvesMs, 0, 'f', 1)
                   .arg(gmsh.setUpMs, 0, 'f', 1)
                   .arg(ours.ms / gmsh.ms, 0, 'f', 2)
                   .arg(perTriangle, 0, 'f', 2)
                   .arg(std::abs(counts - 1) <= kCountTolerance
                            ? QString()
                            : QStringLiteral(" (counts not matched: gmsh/ours %1)").arg(counts, 0, 'f', 3))
                   .arg(perTriangleCpu, 0, 'f', 2)
                   .arg(gmsh.tries);
    }
    out.flush();
    summary.ours = ours;
    summary.gmsh = gmsh;
    return summary;
}

// The machines of the band's ring test: the example project's, a 60 mm inner
// rotor and an outer rotor of 30 degree sectors.
QVector<Machine> ringMachines()
{
    const auto in = MeshMachine::Type::InnerRotor, out = MeshMachine::Type::OuterRotor;
    Machine example{QStringLiteral("example"), MeshMachine()};
    example.machine.example = true;
    Machine inner{QStringLiteral("inner 12/2, 60 mm"),
                  MeshMachine{"semi_closed_round_slot.js", "surface_magnet.js", in, 12, 2, 3, Document::Antiperiodic}};
    inner.machine.size = 60;
    const Machine outer{QStringLiteral("outer 36/6"),
                        MeshMachine{"open_rectangular_slot.js", "inset_magnet.js", out, 36, 6, 3, Document::Antiperiodic}};
    return {example, inner, outer};
}

// Per size, layer count and quality: the chords the air gap asks for over the
// sector (n), the band's chords, the vertices on its inner ring, the smallest
// angle of the air gap outside the band and the share of its triangles below
// the refinement's 20.7 degrees, the triangles and the build time.
void ringsReport(QTextStream &out, const Machine &m, const QVector<double> &sizes)
{
    out << m.name << '\n';
    out << QStringLiteral("  %1 %2 %3 %4 %5 %6 %7 %8 %9 %10 %11\n")
               .arg(QStringLiteral("mm"), 5).arg(QStringLiteral("L"), 2).arg(QStringLiteral("q"), 4)
               .arg(QStringLiteral("n"), 6).arg(QStringLiteral("band"), 6).arg(QStringLiteral("on ring"), 7)
               .arg(QStringLiteral("band/n"), 7)
               .arg(QStringLiteral("gap min"), 8).arg(QStringLiteral("%<20.7"), 7).arg(QStringLiteral("triangles"), 10)
               .arg(QStringLiteral("ms"), 6);
    for (double size : sizes) {
        for (int layers : {3, 5, 9}) {
            for (double quality : {1.0, 1.5, 2.0}) {
                Document document;
                MotorGeometryScene scene(&document);
                Machine machine = m;
                machine.machine.layers = layers;
                const QString refusal = setUp(document, machine, size);
                if (!refusal.isEmpty()) {
                    out << "  " << refusal << '\n';
                    return;
                }
                document.setAirgapNumberLayers(layers);
                document.setAirgapMeshQuality(quality);
                MotorMeshBuilder builder(&document);
                // The most pieces each item's refinement cut a chord of its
                // first ring into (1: whole), rotor then stator.
                QStringList cuts;
                for (const MeshItemInput &input : {builder.rotorInput(), builder.statorInput()}) {
                    QList<ArcMesh> arcs;
                    int steps = 0;
                    qint64 lloydMs = 0;
                    CDT item = builder.refineItem(input, arcs, &steps);
                    builder.optimizeItem(item, input, steps, &lloydMs);
                    cuts << QString::number(MotorMeshBuilder::ringChordPieces(item, input));
                }
                QElapsedTimer timer;
                timer.start();
                builder.build(2);
                const qint64 ms = timer.elapsed();
                const double P = document.periodAngle();
                const double h = document.airgap() / layers;
                const double r1 = document.isInnerRotor() ? document.rotorOuterDiameter() / 2 : document.statorOuterDiameter() / 2;
                const int n = qRound(P * document.airgapMiddleRadius() * M_PI / 180.0 / (quality * 2.0 * h / std::sqrt(3.0)));
                const double bandInner = r1 + (layers - 1) / 2 * h;
                const MeshTables tables = meshTables(document.cdt());
                int onRing = 0, gap = 0, thin = 0;
                double gapMinimum = 180;
                QPointF worstAt; // of the air gap's worst triangle: height over its inner boundary, angle
                for (const QPointF &p : tables.points)
                    onRing += std::abs(p.x() * p.x() + p.y() * p.y() - bandInner * bandInner) <= 1e-5;
                for (const auto &t : tables.triangles) {
                    const QPointF a = tables.points.at(t[0]), b = tables.points.at(t[1]), c = tables.points.at(t[2]);
                    const double r = std::hypot((a.x() + b.x() + c.x()) / 3, (a.y() + b.y() + c.y()) / 3);
                    if (r <= r1 || r >= r1 + document.airgap() || (r > bandInner && r < bandInner + h))
                        continue;
                    const double smallest = smallestAngle(a, b, c);
                    if (smallest < gapMinimum)
                        worstAt = QPointF(r - r1, std::atan2((a.y() + b.y() + c.y()) / 3, (a.x() + b.x() + c.x()) / 3) * 180 / M_PI);
                    gapMinimum = std::min(gapMinimum, smallest);
                    ++gap;
                    thin += smallest < 20.7;
                }
                out << QStringLiteral("  %1 %2 %3 %4 %5 %6 %7 %8 %9 %10 %11%12\n")
                           .arg(size, 5, 'g', 3).arg(layers, 2).arg(quality, 4, 'f', 1).arg(n, 6)
                           .arg(builder.ringChords(), 6).arg(onRing, 7).arg(double(builder.ringChords()) / std::max(1, n), 7, 'f', 2)
                           .arg(gapMinimum, 8, 'f', 2).arg(gap > 0 ? 100.0 * thin / gap : 0.0, 7, 'f', 2)
                           .arg(tables.triangles.size(), 10).arg(ms, 6)
                           .arg(QStringLiteral("  worst at %1 mm, %2 deg; cut %3").arg(worstAt.x(), 0, 'f', 3).arg(worstAt.y(), 0, 'f', 2)
                                    .arg(cuts.join(QLatin1Char('/')))
                                + (builder.errors().isEmpty() ? QString()
                                                              : QStringLiteral(" errors: ") + builder.errors().join(QStringLiteral("; "))));
                out.flush();
            }
        }
    }
}

// One line per machine and size: both meshers' triangles, wall and processor
// time, time per triangle, smallest angle and share of triangles below 25
// degrees side by side, with ours/gmsh of the count and of the time per
// triangle (wall and processor).  Without gmsh, our columns only.
void printSummary(QTextStream &out, const QVector<Summary> &summaries, bool gmsh)
{
    const auto perTriangle = [](const Figures &f, double ms) { return 1000.0 * ms / f.shape.triangles; };
    // A figure of both meshers in a column `width` wide on each side, or ours
    // alone; a ratio in a column of its own.
    const int side = 8;
    const int pairWidth = gmsh ? 2 * side + 3 : side;
    const auto pair = [&](const Figures &o, const Figures &g, const std::function<QString(const Figures &)> &text) {
        if (!gmsh)
            return QStringLiteral("%1").arg(text(o), side);
        return QStringLiteral("%1 / %2").arg(text(o), side).arg(g.ran() ? text(g) : QStringLiteral("-"), -side);
    };
    const auto ratio = [&](const Figures &g, double value) {
        return QStringLiteral("%1").arg(g.ran() ? QString::number(value, 'f', 3) : QStringLiteral("-"), 6);
    };
    out << "\nSummary" << (gmsh ? " (ours / gmsh; the ratios ours/gmsh, under 1 where ours is faster)" : " (ours)")
        << ": triangles, wall and processor ms, us per triangle, smallest angle in degrees, % of triangles below 25 deg\n";
    QString head = QStringLiteral("%1 %2 %3").arg(QStringLiteral("machine"), -34).arg(QStringLiteral("mm"), 6)
                       .arg(QStringLiteral("triangles"), pairWidth);
    if (gmsh)
        head += QStringLiteral(" %1").arg(QStringLiteral("count"), 6);
    head += QStringLiteral(" %1 %2 %3").arg(QStringLiteral("wall ms"), pairWidth).arg(QStringLiteral("cpu ms"), pairWidth)
                .arg(QStringLiteral("us/tri"), pairWidth);
    if (gmsh)
        head += QStringLiteral(" %1 %2").arg(QStringLiteral("us/tri"), 6).arg(QStringLiteral("(cpu)"), 6);
    head += QStringLiteral(" %1 %2").arg(QStringLiteral("min deg"), pairWidth).arg(QStringLiteral("% <25 deg"), pairWidth);
    out << head << '\n';
    for (const Summary &s : summaries) {
        QString line = QStringLiteral("%1 %2 ").arg(s.name.left(34), -34).arg(s.size, 6, 'g', 4);
        if (!s.failure.isEmpty()) {
            out << line << s.failure << '\n';
            continue;
        }
        const Figures &o = s.ours, &g = s.gmsh;
        line += pair(o, g, [](const Figures &f) { return QString::number(f.shape.triangles); });
        if (gmsh)
            line += QLatin1Char(' ') + ratio(g, double(o.shape.triangles) / g.shape.triangles);
        line += QLatin1Char(' ') + pair(o, g, [](const Figures &f) { return QString::number(f.ms, 'f', 1); });
        line += QLatin1Char(' ') + pair(o, g, [](const Figures &f) { return QString::number(f.cpuMs, 'f', 1); });
        line += QLatin1Char(' ') + pair(o, g, [&](const Figures &f) { return QString::number(perTriangle(f, f.ms), 'f', 2); });
        if (gmsh)
            line += QLatin1Char(' ') + ratio(g, perTriangle(o, o.ms) / perTriangle(g, g.ms)) + QLatin1Char(' ')
                    + ratio(g, perTriangle(o, o.cpuMs) / perTriangle(g, g.cpuMs));
        line += QLatin1Char(' ') + pair(o, g, [](const Figures &f) { return QString::number(f.shape.minimum, 'f', 2); });
        line += QLatin1Char(' ') + pair(o, g, [](const Figures &f) { return QString::number(100.0 * f.shape.below25Share(), 'f', 2); });
        if (gmsh && !g.ran())
            line += QStringLiteral("  gmsh: ") + g.failure;
        else if (gmsh && std::abs(double(g.shape.triangles) / o.shape.triangles - 1) > kCountTolerance)
            line += QStringLiteral("  counts not matched within %1 %: gmsh's nearest in %2 runs")
                        .arg(100 * kCountTolerance)
                        .arg(g.tries);
        out << line.trimmed() << '\n';
    }
}

bool parse(const QStringList &arguments, Options *options)
{
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments.at(i);
        bool number = true;
        if ((a == QLatin1String("--runs") || a == QLatin1String("--threads") || a == QLatin1String("--gmsh-limit")
             || a == QLatin1String("--gmsh-algorithm"))
            && i + 1 < arguments.size()) {
            const int value = arguments.at(++i).toInt(&number);
            if (!number || value < 1)
                return false;
            (a == QLatin1String("--runs")              ? options->runs
             : a == QLatin1String("--threads")         ? options->threads
             : a == QLatin1String("--gmsh-algorithm") ? options->gmshAlgorithm
                                                        : options->gmshLimit) = value;
        } else if (a == QLatin1String("--gmsh-factor") && i + 1 < arguments.size()) {
            options->gmshFactor = arguments.at(++i).toDouble(&number);
            if (!number || !(options->gmshFactor > 0))
                return false;
        } else if (a == QLatin1String("--grading") && i + 1 < arguments.size()) {
            options->grading = arguments.at(++i).toDouble(&number);
            if (!number || !(options->grading > 0))
                return false;
        } else if (a == QLatin1String("--size") && i + 1 < arguments.size()) {
            for (const QString &part : arguments.at(++i).split(QLatin1Char(','))) {
                const double size = part.toDouble(&number);
                if (!number || !(size > 0))
                    return false;
                options->sizes.append(size);
            }
        } else if (a == QLatin1String("--rings") && i + 1 < arguments.size()) {
            for (const QString &part : arguments.at(++i).split(QLatin1Char(','))) {
                const double size = part.toDouble(&number);
                if (!number || !(size > 0))
                    return false;
                options->ringSizes.append(size);
            }
        } else if (a == QLatin1String("--no-gmsh")) {
            options->gmsh = false;
        } else if (a == QLatin1String("--gmsh-bound-factor")) {
            options->gmshBoundOnly = true;
        } else if (a == QLatin1String("--gmsh-log")) {
            options->gmshLog = true;
        } else if (a == QLatin1String("--list")) {
            options->list = true;
        } else if (a.startsWith(QLatin1String("--"))) {
            return false;
        } else {
            options->names << a;
        }
    }
    return true;
}
} // namespace

int main(int argc, char **argv)
{
    BenchApplication<QApplication> app(argc, argv, BenchLog::Critical);
    QTextStream out(stdout);
    Options options;
    if (!parse(app.arguments(), &options)) {
        QTextStream(stderr) << "usage: bench_mesh [--runs N] [--threads N] [--no-gmsh] [--gmsh-log] [--gmsh-limit S] [--gmsh-algorithm N] "
                               "[--gmsh-factor F] [--gmsh-bound-factor] [--grading G] [--size MM,MM,...] [--rings MM,MM,...] [--list] "
                               "[machine name part ...]\n";
        return 2;
    }
    QVector<Machine> chosen;
    for (const Machine &m : machines())
        if (options.names.isEmpty()
            || std::any_of(options.names.cbegin(), options.names.cend(),
                           [&m](const QString &part) { return m.name.contains(part, Qt::CaseInsensitive); }))
            chosen.append(m);
    if (options.list) {
        for (const Machine &m : qAsConst(chosen))
            out << m.name << '\n';
        return 0;
    }
    if (!options.ringSizes.isEmpty()) {
        for (const Machine &m : ringMachines())
            if (options.names.isEmpty()
                || std::any_of(options.names.cbegin(), options.names.cend(),
                               [&m](const QString &part) { return m.name.contains(part, Qt::CaseInsensitive); }))
                ringsReport(out, m, options.ringSizes);
        return 0;
    }
    const int usable = benchThreads();
    const int threads = std::min(options.threads, usable);
#ifdef KX_HAVE_GMSH
    if (!options.gmsh)
        out << "gmsh not run (--no-gmsh): our figures only.\n";
#else
    options.gmsh = false;
    out << "gmsh is absent: this bench was built without gmsh's library (scripts/install-deps --bench installs it); "
           "our figures only.\n";
#endif
    if (options.gmsh)
        out << "Motor mesh beside gmsh (the regions' lines and arcs, our size rule as its size field, grading "
            << options.grading << " mm/mm, 2D algorithm " << options.gmshAlgorithm << ", the size factor on "
            << (options.gmshBoundOnly ? "the size bound alone" : "the whole field") << ") at equal triangle count (within "
            << 100 * kCountTolerance << " %, at most " << kMatchTries << " runs of gmsh), best of " << options.runs
            << " interleaved runs each, " << threads << " thread(s) given to each (" << usable << " usable).\n\n";
    else
        out << "Motor mesh, best of " << options.runs << " runs, " << threads << " thread(s) (" << usable
            << " usable).\n\n";
    out.flush();
    QVector<Summary> summaries;
    for (const Machine &m : qAsConst(chosen)) {
        // From one size to the next, gmsh's count matching starts from the
        // factor that matched the last.
        double factor = options.gmshFactor;
        for (double size : options.sizes.isEmpty() ? QVector<double>{0} : options.sizes) {
            summaries.append(report(out, m, options, threads, size, factor));
            if (summaries.last().gmsh.ran())
                factor = summaries.last().gmsh.scale;
        }
    }
    printSummary(out, summaries, options.gmsh);
    return 0;
}
