// The motor mesh as the mesh page builds it, for the bundled example and for a
// 48-slot, 8-pole machine with 3 and with 9 air-gap layers, beside the same
// sector meshed by gmsh as a reference.  gmsh gets the sector's domain
// boundary and region boundaries as a .geo file (the boundaries divided as in
// our mesh); its mesh size is scaled until it makes our triangle count within
// 10 %, and then both meshers run the same number of times (best of three) on
// the same number of threads.  For both: triangles, time, time per triangle,
// the smallest angle, the share of angles below 25 degrees (and the smallest
// angle in the air gap); then the ratio of the times per triangle.  Our steps
// (items, assembly, Lloyd) and the air-gap ring chords are printed too.
// Without gmsh (scripts/install-deps --bench installs it) only our figures are
// printed.
#include "benchmachine.h"
#include "benchsupport.h"

#include "base/buildpaths.h"
#include "core/document.h"
#include "mesh/meshregions.h"
#include "mesh/meshtables.h"
#include "mesh/motormeshbuilder.h"
#include "views/motorgeometryscene.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
struct Quality
{
    int triangles = 0;
    double minimum = 180;
    double mean = 0;             // of the triangles' smallest angles
    double below25 = 0;          // share of all angles below 25 degrees
    double airgapMinimum = 180;  // of the triangles in the air-gap layers
};

constexpr int kRuns = 3;

double smallestAngle(const QPointF &a, const QPointF &b, const QPointF &c)
{
    auto angle = [](const QPointF &p, const QPointF &q, const QPointF &r) {
        const QPointF u = q - p, v = r - p;
        return std::abs(std::atan2(u.x() * v.y() - u.y() * v.x(), u.x() * v.x() + u.y() * v.y())) * 180.0 / M_PI;
    };
    return std::min({angle(a, b, c), angle(b, c, a), angle(c, a, b)});
}

int anglesBelow(const QPointF &a, const QPointF &b, const QPointF &c, double limit)
{
    auto angle = [](const QPointF &p, const QPointF &q, const QPointF &r) {
        const QPointF u = q - p, v = r - p;
        return std::abs(std::atan2(u.x() * v.y() - u.y() * v.x(), u.x() * v.x() + u.y() * v.y())) * 180.0 / M_PI;
    };
    return int(angle(a, b, c) < limit) + int(angle(b, c, a) < limit) + int(angle(c, a, b) < limit);
}

// The air gap is the annulus between the radii r1 and r2 (none when equal).
template<typename Triangles>
Quality quality(const QVector<QPointF> &points, const Triangles &triangles, double r1 = 0, double r2 = 0)
{
    Quality q;
    double sum = 0;
    qint64 below = 0;
    for (const auto &t : triangles) {
        const double a = smallestAngle(points.at(t[0]), points.at(t[1]), points.at(t[2]));
        below += anglesBelow(points.at(t[0]), points.at(t[1]), points.at(t[2]), 25.0);
        q.minimum = std::min(q.minimum, a);
        const QPointF centroid = (points.at(t[0]) + points.at(t[1]) + points.at(t[2])) / 3.0;
        const double r = std::hypot(centroid.x(), centroid.y());
        if (r > r1 && r < r2)
            q.airgapMinimum = std::min(q.airgapMinimum, a);
        sum += a;
        ++q.triangles;
    }
    q.mean = q.triangles ? sum / q.triangles : 0;
    q.below25 = q.triangles ? double(below) / (3.0 * q.triangles) : 0;
    return q;
}

using Edge = QPair<int, int>;

// The domain's boundary loops (the domain on their left) and the region
// boundaries inside the domain, from the mesh tables.
struct SectorOutline
{
    QVector<QVector<int>> loops;
    QVector<Edge> inner;
};

SectorOutline outline(const MeshTables &tables)
{
    QHash<Edge, int> faces; // directed edge -> count of domain faces on its left
    for (const auto &t : tables.triangles)
        for (int i = 0; i < 3; ++i)
            faces[qMakePair(t[i], t[(i + 1) % 3])] += 1;
    QHash<int, int> next;
    for (auto it = faces.cbegin(); it != faces.cend(); ++it)
        if (!faces.contains(qMakePair(it.key().second, it.key().first)))
            next.insert(it.key().first, it.key().second);
    SectorOutline result;
    QSet<int> used;
    for (auto it = next.cbegin(); it != next.cend(); ++it) {
        if (used.contains(it.key()))
            continue;
        QVector<int> loop;
        int v = it.key();
        while (!used.contains(v) && next.contains(v)) {
            used.insert(v);
            loop.append(v);
            v = next.value(v);
        }
        if (loop.size() >= 3)
            result.loops.append(loop);
    }
    for (const Edge &e : tables.constrainedEdges) {
        const bool boundary = next.value(e.first, -1) == e.second || next.value(e.second, -1) == e.first;
        const bool inside = faces.contains(e) && faces.contains(qMakePair(e.second, e.first));
        if (!boundary && inside)
            result.inner.append(e);
    }
    return result;
}

double signedArea(const MeshTables &tables, const QVector<int> &loop)
{
    double a = 0;
    for (int i = 0; i < loop.size(); ++i) {
        const QPointF p = tables.points.at(loop.at(i));
        const QPointF q = tables.points.at(loop.at((i + 1) % loop.size()));
        a += p.x() * q.y() - q.x() * p.y();
    }
    return a / 2;
}

bool inside(const MeshTables &tables, const QVector<int> &loop, const QPointF &p)
{
    QPolygonF polygon;
    for (int v : loop)
        polygon << tables.points.at(v);
    return polygon.containsPoint(p, Qt::OddEvenFill);
}

// The .geo text of the sector: one plane surface per outer loop with its
// holes, the region boundaries embedded in the surface that holds them.
QString geoText(const MeshTables &tables, double sizeBound)
{
    const SectorOutline o = outline(tables);
    QString geo;
    QTextStream s(&geo);
    s.setRealNumberPrecision(17);
    s << "Mesh.MeshSizeMax = " << sizeBound << ";\n";
    // The size is the bound alone: the short boundary pieces do not spread
    // into the interior, so scaling the bound scales the triangle count.
    s << "Mesh.MeshSizeExtendFromBoundary = 0;\nMesh.MeshSizeFromPoints = 0;\n";
    QSet<int> points;
    for (const auto &loop : o.loops)
        for (int v : loop)
            points.insert(v);
    for (const Edge &e : o.inner) {
        points.insert(e.first);
        points.insert(e.second);
    }
    for (int v : points)
        s << "Point(" << v + 1 << ") = {" << tables.points.at(v).x() << ", " << tables.points.at(v).y() << ", 0, "
          << sizeBound << "};\n";
    int line = 0;
    QVector<int> loopIds;
    for (const auto &loop : o.loops) {
        QStringList ids;
        for (int i = 0; i < loop.size(); ++i) {
            s << "Line(" << ++line << ") = {" << loop.at(i) + 1 << ", " << loop.at((i + 1) % loop.size()) + 1 << "};\n";
            ids << QString::number(line);
        }
        s << "Curve Loop(" << loopIds.size() + 1 << ") = {" << ids.join(", ") << "};\n";
        loopIds.append(loopIds.size() + 1);
    }
    // Outer loops run counter-clockwise around the domain, holes clockwise.
    QVector<int> outer, holes;
    for (int i = 0; i < o.loops.size(); ++i)
        (signedArea(tables, o.loops.at(i)) > 0 ? outer : holes).append(i);
    QHash<int, QStringList> surfaceLoops;
    for (int i : outer)
        surfaceLoops[i] << QString::number(i + 1);
    for (int h : holes) {
        int best = -1;
        for (int i : outer)
            if (inside(tables, o.loops.at(i), tables.points.at(o.loops.at(h).first()))
                && (best < 0 || std::abs(signedArea(tables, o.loops.at(i))) < std::abs(signedArea(tables, o.loops.at(best)))))
                best = i;
        if (best >= 0)
            surfaceLoops[best] << QString::number(h + 1);
    }
    QHash<int, QStringList> embedded;
    for (const Edge &e : o.inner) {
        s << "Line(" << ++line << ") = {" << e.first + 1 << ", " << e.second + 1 << "};\n";
        const QPointF mid = (tables.points.at(e.first) + tables.points.at(e.second)) / 2;
        for (int i : outer)
            if (inside(tables, o.loops.at(i), mid)) {
                embedded[i] << QString::number(line);
                break;
            }
    }
    for (int i : outer) {
        s << "Plane Surface(" << i + 1 << ") = {" << surfaceLoops.value(i).join(", ") << "};\n";
        if (!embedded.value(i).isEmpty())
            s << "Line{" << embedded.value(i).join(", ") << "} In Surface{" << i + 1 << "};\n";
    }
    return geo;
}

struct Reference
{
    bool ran = false;
    QString failure;
    double meshMs = 0;
    double processMs = 0;
    Quality quality;
};

// One gmsh run on the sector with the mesh size (the bound and the size at
// the boundary points alike) scaled by `scale`.
Reference runGmsh(const QString &gmsh, const MeshTables &tables, double sizeBound, double r1, double r2,
                  double scale, int threads)
{
    Reference r;
    QTemporaryDir dir;
    const QString geoPath = dir.filePath(QStringLiteral("sector.geo"));
    const QString mshPath = dir.filePath(QStringLiteral("sector.msh"));
    QFile geo(geoPath);
    if (!geo.open(QIODevice::WriteOnly) || geo.write(geoText(tables, sizeBound * scale).toUtf8()) < 0) {
        r.failure = QStringLiteral("cannot write ") + geoPath;
        return r;
    }
    geo.close();
    QProcess process;
    QElapsedTimer timer;
    timer.start();
    process.start(gmsh, {QStringLiteral("-2"), QStringLiteral("-nt"), QString::number(threads), QStringLiteral("-format"),
                         QStringLiteral("msh2"), QStringLiteral("-o"), mshPath, geoPath});
    if (!process.waitForFinished(600000) || process.exitCode() != 0) {
        r.failure = QStringLiteral("gmsh failed: ") + QString::fromLocal8Bit(process.readAllStandardError()).left(200);
        return r;
    }
    r.processMs = milliseconds(timer);
    const QString log = QString::fromLocal8Bit(process.readAllStandardOutput());
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Done meshing 2D \\(Wall ([0-9.eE+-]+)s")).match(log);
    r.meshMs = m.hasMatch() ? m.captured(1).toDouble() * 1000 : r.processMs;

    QFile msh(mshPath);
    if (!msh.open(QIODevice::ReadOnly)) {
        r.failure = QStringLiteral("no mesh from gmsh");
        return r;
    }
    QTextStream in(&msh);
    QHash<int, QPointF> nodes;
    QVector<std::array<int, 3>> triangles;
    QVector<QPointF> points;
    QHash<int, int> index;
    QString lineText;
    while (in.readLineInto(&lineText)) {
        if (lineText == QLatin1String("$Nodes")) {
            const int n = in.readLine().toInt();
            for (int i = 0; i < n; ++i) {
                const QStringList f = in.readLine().split(' ', Qt::SkipEmptyParts);
                index.insert(f.at(0).toInt(), points.size());
                points.append(QPointF(f.at(1).toDouble(), f.at(2).toDouble()));
            }
        } else if (lineText == QLatin1String("$Elements")) {
            const int n = in.readLine().toInt();
            for (int i = 0; i < n; ++i) {
                const QStringList f = in.readLine().split(' ', Qt::SkipEmptyParts);
                if (f.size() < 3 || f.at(1).toInt() != 2)
                    continue;
                const int tags = f.at(2).toInt();
                triangles.append({index.value(f.at(3 + tags).toInt()), index.value(f.at(4 + tags).toInt()),
                                  index.value(f.at(5 + tags).toInt())});
            }
        }
    }
    r.quality = quality(points, triangles, r1, r2);
    r.ran = true;
    return r;
}

struct Ours
{
    MeshBuildTimes times;
    int ringChords = 0;
    Quality quality;
    MeshTables tables;
};

Ours measure(Document &document)
{
    Ours best;
    best.times.totalMs = std::numeric_limits<qint64>::max();
    MotorMeshBuilder builder(&document);
    for (int run = 0; run < kRuns; ++run) {
        builder.build();
        if (builder.times().totalMs < best.times.totalMs)
            best.times = builder.times();
    }
    best.ringChords = builder.ringChords();
    best.tables = meshTables(document.cdt());
    const double m = document.isInnerRotor() ? document.rotorOuterDiameter() / 2 : document.statorOuterDiameter() / 2;
    best.quality = quality(best.tables.points, best.tables.triangles, m, m + document.airgap());
    return best;
}

// gmsh with its mesh size scaled until it makes the target triangle count
// within 10 % (a few runs), then the best of kRuns runs at that scale.
Reference matchedGmsh(const QString &gmsh, const MeshTables &tables, double sizeBound, double r1, double r2,
                      int targetTriangles, int threads, double *scaleOut)
{
    double scale = 1.0;
    double tooFine = 0, tooCoarse = 0; // scales known to give too many / too few triangles
    Reference r;
    const int attempts = 12;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        r = runGmsh(gmsh, tables, sizeBound, r1, r2, scale, threads);
        if (!r.ran || r.quality.triangles == 0)
            return r;
        const double ratio = double(r.quality.triangles) / targetTriangles;
        if (std::abs(ratio - 1.0) <= 0.1 || attempt == attempts - 1)
            break;
        (ratio > 1 ? tooFine : tooCoarse) = scale;
        // The interior's count goes about with the inverse square of the size;
        // once the target is bracketed, the scale is halved in logarithm.
        if (tooFine > 0 && tooCoarse > 0)
            scale = std::sqrt(tooFine * tooCoarse);
        else
            scale *= std::clamp(std::sqrt(ratio), 0.25, 4.0);
    }
    *scaleOut = scale;
    for (int run = 1; run < kRuns; ++run) {
        const Reference again = runGmsh(gmsh, tables, sizeBound, r1, r2, scale, threads);
        if (again.ran && again.meshMs < r.meshMs)
            r = again;
    }
    return r;
}

QString perTriangle(double ms, int triangles)
{
    return triangles > 0 ? QString::number(1000.0 * ms / triangles, 'f', 2) : QStringLiteral("-");
}

void report(QTextStream &out, const QString &gmsh, const QString &name, Document &document)
{
    MotorGeometryScene scene(&document);
    document.generateMotorGeometry();
    const Ours ours = measure(document);
    const MeshBuildTimes &t = ours.times;
    out << QStringLiteral("%1  %2 layers, sector %3 deg, size bound %4 mm\n")
               .arg(name)
               .arg(document.airgapNumberLayers())
               .arg(document.periodAngle())
               .arg(document.sizeBoundMesh());
    const int threads = benchThreads();
    out << QStringLiteral("  ours:  %1 triangles, %2 ms, %3 us/triangle, angle min %4 deg (mean min %5), "
                          "%6 % of angles below 25 deg, air gap min %7 deg\n")
               .arg(ours.quality.triangles)
               .arg(t.totalMs)
               .arg(perTriangle(t.totalMs, ours.quality.triangles))
               .arg(ours.quality.minimum, 0, 'f', 2)
               .arg(ours.quality.mean, 0, 'f', 2)
               .arg(100.0 * ours.quality.below25, 0, 'f', 2)
               .arg(ours.quality.airgapMinimum, 0, 'f', 2);
    out << QStringLiteral("         items %1 ms (stator %2, rotor %3, Lloyd %4 + %5), assembly %6 ms; "
                          "rings of %7 chords\n")
               .arg(t.itemsMs)
               .arg(t.statorItemMs)
               .arg(t.rotorItemMs)
               .arg(t.statorLloydMs)
               .arg(t.rotorLloydMs)
               .arg(t.assemblyMs)
               .arg(ours.ringChords);
    if (gmsh.isEmpty()) {
        out.flush();
        return;
    }
    const double m = document.isInnerRotor() ? document.rotorOuterDiameter() / 2 : document.statorOuterDiameter() / 2;
    double scale = 1.0;
    const Reference g = matchedGmsh(gmsh, ours.tables, document.sizeBoundMesh(), m, m + document.airgap(),
                                    ours.quality.triangles, threads, &scale);
    if (!g.ran) {
        out << "  gmsh:  " << g.failure << '\n';
    } else {
        out << QStringLiteral("  gmsh:  %1 triangles, %2 ms, %3 us/triangle, angle min %4 deg (mean min %5), "
                              "%6 % of angles below 25 deg, air gap min %7 deg; size scaled by %8, "
                              "process %9 ms\n")
                   .arg(g.quality.triangles)
                   .arg(g.meshMs, 0, 'f', 1)
                   .arg(perTriangle(g.meshMs, g.quality.triangles))
                   .arg(g.quality.minimum, 0, 'f', 2)
                   .arg(g.quality.mean, 0, 'f', 2)
                   .arg(100.0 * g.quality.below25, 0, 'f', 2)
                   .arg(g.quality.airgapMinimum, 0, 'f', 2)
                   .arg(scale, 0, 'g', 3)
                   .arg(g.processMs, 0, 'f', 1);
        const double countRatio = double(g.quality.triangles) / std::max(1, ours.quality.triangles);
        out << QStringLiteral("  time per triangle, ours / gmsh: %1%2\n")
                   .arg((double(t.totalMs) / std::max(1, ours.quality.triangles))
                            / (std::max(g.meshMs, 1e-3) / std::max(1, g.quality.triangles)),
                        0, 'f', 2)
                   .arg(std::abs(countRatio - 1.0) <= 0.1
                            ? QString()
                            : QStringLiteral(" (triangle counts not matched within 10 %: gmsh / ours %1)")
                                  .arg(countRatio, 0, 'f', 2));
    }
    out.flush();
}
} // namespace

int main(int argc, char **argv)
{
    BenchApplication<QApplication> app(argc, argv, BenchLog::Critical);
    QTextStream out(stdout);
    const QString gmsh = QStandardPaths::findExecutable(QStringLiteral("gmsh"));
    out << "Motor mesh and gmsh, best of " << kRuns << " runs each on " << benchThreads()
        << " threads.\n";
    if (gmsh.isEmpty())
        out << "gmsh not found (scripts/install-deps --bench installs it): our figures only.\n";

    {
        Document example;
        if (example.load(buildAssetsDirectory() + QStringLiteral("/examples/example.kst")))
            report(out, gmsh, QStringLiteral("example (36 slots, 6 poles)"), example);
        else
            out << "the example project could not be loaded\n";
    }
    for (int layers : {3, 9}) {
        Document document;
        setUpBenchMachine(document, 48, 4);
        document.setAirgapNumberLayers(layers);
        document.markLoaded();
        report(out, gmsh, QStringLiteral("48 slots, 8 poles"), document);
    }
    return 0;
}
