// The motor mesh as the mesh page builds it, on the machines of the mesh
// tests' table (the bundled example among them) and on the 192-slot machine of
// the slave road with a sector, beside the same sector meshed by gmsh.
//
// gmsh meshes the domain our mesh covers, its boundaries divided at our
// boundary vertices (gmshsector.h), twice: with its own grading from the
// boundary, and with a uniform size.  Each of the two is scaled until gmsh
// makes our triangle count within 3 %; gmsh's grading spreads the boundary's
// division inwards and makes no fewer triangles than that asks for, so where
// this floor is above our count the row says so and the time per triangle is
// the comparison.  Then our build and both gmsh runs take turns, N times
// (best of N for each).  Every time is the whole way from the
// model to the mesh: our build as the page starts it (items, assembly,
// smoothing, rings); gmsh's model set-up, 1D and 2D meshing.  Both get the
// same threads: the processors the process may run on, or fewer when asked
// (our build uses at most two, one per item).
//
// Per mesher: triangles, time, time per triangle, the smallest angle, the
// share of triangles whose smallest angle is below 25 degrees, the smallest
// angle in the air gap; then the ratios of our time (and time per triangle) to
// gmsh's, and a summary over the machines.  Without gmsh's library at build
// time only our figures are printed.
//
// bench_mesh [--runs N] [--threads N] [--no-gmsh] [--gmsh-log] [--gmsh-limit S] [--size MM] [--list] [name ...]
// Names pick the machines whose name contains one of them; --size meshes
// every machine with that maximum triangle side.  A gmsh run still
// going after S seconds (120) is stopped, and its row says so.
#include "benchmachine.h"
#include "benchsupport.h"
#include "meshshape.h"
#ifdef KX_HAVE_GMSH
#include "gmshsector.h"
#endif

#include "common/meshmachine.h"

#include "base/buildpaths.h"
#include "core/document.h"
#include "mesh/meshtables.h"
#include "mesh/motormeshbuilder.h"
#include "views/motorgeometryscene.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
constexpr double kCountTolerance = 0.03;

struct Options
{
    int runs = 3;
    int threads = 0;
    bool gmsh = true;
    bool gmshLog = false;
    int gmshLimit = 120; // seconds
    double size = 0;     // the machines' own size bound
    bool list = false;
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
    double scale = 1; // gmsh's size scale

    bool ran() const { return failure.isEmpty() && shape.triangles > 0; }
    void take(double runMs) { ms = std::min(ms, runMs); }
};

// Our build, timed as a whole.
double buildOurs(MotorMeshBuilder &builder, int threads)
{
    QElapsedTimer timer;
    timer.start();
    builder.build(threads);
    return milliseconds(timer);
}

#ifdef KX_HAVE_GMSH
struct Reference
{
    gmshsector::Sizing sizing;
    Figures figures;
};

// gmsh's scale bracketed until its count is within the tolerance of ours (the
// count goes about with the inverse square of the size; once bracketed, the
// scale is halved in logarithm).  gmsh's grading cannot make fewer triangles
// than the boundary's division asks for: once a coarser scale no longer
// lowers the count, the search ends.  The figures keep the run nearest to our
// count.
Figures matchCount(const MeshTables &tables, const gmshsector::Outline &outline, gmshsector::Sizing sizing,
                   double sizeBound, double r1, double r2, int target, int threads, const gmshsector::Watch &watch)
{
    Figures f;
    double scale = 1.0, tooFine = 0, tooCoarse = 0, nearest = std::numeric_limits<double>::infinity();
    int previous = 0;
    const int attempts = 16;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        const gmshsector::Run run = gmshsector::mesh(tables, outline, sizing, sizeBound, scale, threads, watch);
        if (!run.failure.isEmpty() || run.triangles.isEmpty()) {
            f.failure = run.failure.isEmpty() ? QStringLiteral("gmsh made no triangles") : run.failure;
            return f;
        }
        const double ratio = double(run.triangles.size()) / target;
        if (std::abs(std::log(ratio)) < nearest) {
            nearest = std::abs(std::log(ratio));
            f.shape = meshShape(run.points, run.triangles, r1, r2);
            f.scale = scale;
        }
        if (std::abs(ratio - 1.0) <= kCountTolerance || (ratio > 1 && run.triangles.size() == previous))
            break;
        previous = run.triangles.size();
        (ratio > 1 ? tooFine : tooCoarse) = scale;
        if (tooFine > 0 && tooCoarse > 0)
            scale = std::sqrt(tooFine * tooCoarse);
        else
            scale *= std::clamp(std::sqrt(ratio), 0.25, 4.0);
    }
    return f;
}
#endif

QString row(const QString &name, const Figures &f)
{
    if (!f.ran())
        return QStringLiteral("  %1  %2\n").arg(name, -13).arg(f.failure);
    const MeshShape &s = f.shape;
    return QStringLiteral("  %1 %2 %3 %4 %5 %6 %7\n")
        .arg(name, -13)
        .arg(s.triangles, 9)
        .arg(f.ms, 9, 'f', 1)
        .arg(1000.0 * f.ms / s.triangles, 7, 'f', 2)
        .arg(s.minimum, 9, 'f', 2)
        .arg(100.0 * s.below25Share(), 9, 'f', 2)
        .arg(s.airgapMinimum, 9, 'f', 2);
}

struct Summary
{
    QString name;
    QStringList cells;
};

Summary report(QTextStream &out, const Machine &m, const Options &options, int threads)
{
    Summary summary{m.name, {}};
    Document document;
    MotorGeometryScene scene(&document);
    const QString refusal = setUp(document, m, options.size);
    out << m.name << '\n';
    if (!refusal.isEmpty()) {
        out << "  " << refusal << '\n';
        out.flush();
        summary.cells << refusal;
        return summary;
    }
    MotorMeshBuilder builder(&document);
    Figures ours;
    ours.take(buildOurs(builder, threads));
    if (!builder.errors().isEmpty() || document.meshErrors() != 0) {
        out << "  our build failed: "
            << (builder.errors().isEmpty() ? document.meshErrorsText() : builder.errors().join(QStringLiteral("; ")))
            << '\n';
        out.flush();
        summary.cells << QStringLiteral("our build failed");
        return summary;
    }
    const MeshTables tables = meshTables(document.cdt());
    const double r1 = document.isInnerRotor() ? document.rotorOuterDiameter() / 2 : document.statorOuterDiameter() / 2;
    const double r2 = r1 + document.airgap();
    ours.shape = meshShape(tables.points, tables.triangles, r1, r2);
    out << QStringLiteral("  sector %1 deg, %2 air-gap layers, size bound %3 mm, ring of %4 chords, %5 triangles "
                          "estimated before the build\n")
               .arg(document.periodAngle())
               .arg(document.airgapNumberLayers())
               .arg(document.sizeBoundMesh())
               .arg(builder.ringChords())
               .arg(builder.estimatedTriangles());
    out.flush();

#ifdef KX_HAVE_GMSH
    QVector<Reference> references;
    const gmshsector::Outline outline = gmshsector::outline(tables);
    const gmshsector::Watch watch{options.gmshLog, options.gmshLimit};
    if (options.gmsh) {
        for (auto sizing : {gmshsector::Sizing::Graded, gmshsector::Sizing::Uniform})
            references.append({sizing, matchCount(tables, outline, sizing, document.sizeBoundMesh(), r1, r2,
                                                  ours.shape.triangles, threads, watch)});
    }
#endif
    MeshBuildTimes steps = builder.times();
    double stepsOf = ours.ms;
    for (int run = 1; run <= options.runs; ++run) {
        const double ms = buildOurs(builder, threads);
        if (ms < stepsOf) {
            steps = builder.times();
            stepsOf = ms;
        }
        ours.take(ms);
#ifdef KX_HAVE_GMSH
        for (Reference &r : references)
            if (r.figures.ran()) {
                const gmshsector::Run again =
                    gmshsector::mesh(tables, outline, r.sizing, document.sizeBoundMesh(), r.figures.scale, threads, watch);
                if (again.failure.isEmpty())
                    r.figures.take(again.ms);
            }
#endif
    }
    out << QStringLiteral("  %1 %2 %3 %4 %5 %6 %7\n")
               .arg(QString(), -13)
               .arg(QStringLiteral("triangles"), 9)
               .arg(QStringLiteral("ms"), 9)
               .arg(QStringLiteral("us/tri"), 7)
               .arg(QStringLiteral("min deg"), 9)
               .arg(QStringLiteral("% <25 deg"), 9)
               .arg(QStringLiteral("gap min"), 9);
    out << row(QStringLiteral("ours"), ours)
        << QStringLiteral("   items %1 ms (stator %2, rotor %3, Lloyd %4 + %5), assembly %6 ms\n")
               .arg(steps.itemsMs)
               .arg(steps.statorItemMs)
               .arg(steps.rotorItemMs)
               .arg(steps.statorLloydMs)
               .arg(steps.rotorLloydMs)
               .arg(steps.assemblyMs);
    summary.cells << QString::number(ours.shape.triangles) << QString::number(ours.ms, 'f', 1);
#ifdef KX_HAVE_GMSH
    for (const Reference &r : references) {
        const bool graded = r.sizing == gmshsector::Sizing::Graded;
        const Figures &g = r.figures;
        out << row(graded ? QStringLiteral("gmsh graded") : QStringLiteral("gmsh uniform"), g);
        if (!g.ran()) {
            summary.cells << QStringLiteral("-") << QStringLiteral("-");
            continue;
        }
        const double counts = double(g.shape.triangles) / ours.shape.triangles;
        const double perTriangle = (ours.ms / ours.shape.triangles) / (g.ms / g.shape.triangles);
        out << QStringLiteral("   %1 %2; ours/gmsh: time %3, per triangle %4%5\n")
                   .arg(graded ? QStringLiteral("size factor") : QStringLiteral("bound x"))
                   .arg(g.scale, 0, 'g', 3)
                   .arg(ours.ms / g.ms, 0, 'f', 2)
                   .arg(perTriangle, 0, 'f', 2)
                   .arg(std::abs(counts - 1) <= kCountTolerance
                            ? QString()
                            : QStringLiteral(" (counts not matched: gmsh/ours %1)").arg(counts, 0, 'f', 2));
        summary.cells << QString::number(perTriangle, 'f', 2)
                      << QStringLiteral("%1/%2")
                             .arg(100.0 * ours.shape.below25Share(), 0, 'f', 1)
                             .arg(100.0 * g.shape.below25Share(), 0, 'f', 1);
    }
#endif
    out.flush();
    return summary;
}

bool parse(const QStringList &arguments, Options *options)
{
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments.at(i);
        bool number = true;
        if ((a == QLatin1String("--runs") || a == QLatin1String("--threads") || a == QLatin1String("--gmsh-limit"))
            && i + 1 < arguments.size()) {
            const int value = arguments.at(++i).toInt(&number);
            if (!number || value < 1)
                return false;
            (a == QLatin1String("--runs") ? options->runs
                                          : a == QLatin1String("--threads") ? options->threads : options->gmshLimit) = value;
        } else if (a == QLatin1String("--size") && i + 1 < arguments.size()) {
            options->size = arguments.at(++i).toDouble(&number);
            if (!number || !(options->size > 0))
                return false;
        } else if (a == QLatin1String("--no-gmsh")) {
            options->gmsh = false;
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
        QTextStream(stderr) << "usage: bench_mesh [--runs N] [--threads N] [--no-gmsh] [--gmsh-log] [--gmsh-limit S] [--size MM] [--list] "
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
    const int usable = benchThreads();
    const int threads = options.threads > 0 ? std::min(options.threads, usable) : usable;
#ifdef KX_HAVE_GMSH
#else
    options.gmsh = false;
    out << "built without gmsh's library (scripts/install-deps --bench installs it): our figures only.\n";
#endif
    out << "Motor mesh beside gmsh (graded, and uniform) at equal triangle count (within "
        << 100 * kCountTolerance << " %), best of " << options.runs << " interleaved runs each, " << threads
        << " threads given to both (" << usable << " usable); times from model to mesh.\n\n";
    out.flush();
    QVector<Summary> summaries;
    for (const Machine &m : qAsConst(chosen))
        summaries.append(report(out, m, options, threads));
    if (!options.gmsh)
        return 0;
    out << "\nSummary: ours/gmsh time per triangle, and % of triangles below 25 deg (ours/gmsh)\n";
    out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7\n")
               .arg(QStringLiteral("machine"), -44)
               .arg(QStringLiteral("triangles"), 9)
               .arg(QStringLiteral("ms"), 9)
               .arg(QStringLiteral("graded"), 7)
               .arg(QStringLiteral("<25"), 11)
               .arg(QStringLiteral("uniform"), 7)
               .arg(QStringLiteral("<25"), 11);
    for (const Summary &s : qAsConst(summaries)) {
        QString line = s.name.leftJustified(44);
        const int widths[] = {9, 9, 7, 11, 7, 11};
        for (int i = 0; i < s.cells.size(); ++i)
            line += QLatin1Char(' ') + (i < 6 ? s.cells.at(i).rightJustified(widths[i]) : s.cells.at(i));
        out << line << '\n';
    }
    return 0;
}
