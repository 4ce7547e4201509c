#pragma once

// The machine sector meshed again by gmsh, through its library, as the mesh
// bench's reference.  gmsh gets the sector as our mesh sees it
// (sectorgeometry.h): the meshed annuli as plane surfaces of its OpenCASCADE
// kernel, cut by the regions' lines and circular arcs and by the air-gap
// rings (one boolean fragment makes the regions and embeds what closes none),
// and our size rule as its size field: a distance threshold from the arcs of
// each chord size, and the air gap's sizes through a size callback.  gmsh's
// own sizes from points, curvature and the boundary are off.  The bench
// matches triangle counts with gmsh's size factor on the whole field, the air
// gap's sizes included; or, with the watch's boundOnly, with a factor on the
// size bound alone (boundScaled): the bulk and the chords that the bound caps
// follow it, while the chords our mesh lays down whatever the bound (the
// air-gap rings', the arcs' finer ones) stay, as they do in ours.
//
// A run is timed in two parts: the model set-up (geometry, fragment, fields)
// and the meshing (1D and 2D, the 1D part also apart).

#include "benchsupport.h"
#include "sectorgeometry.h"

#include <QDataStream>
#include <QElapsedTimer>
#include <QHash>
#include <QMap>
#include <QVector>

#include <gmsh.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace gmshsector {

struct Run
{
    QString failure;     // empty when gmsh made a mesh
    double setUpMs = 0;  // geometry, fragment and size field
    double ms = 0;       // 1D and 2D meshing
    double curvesMs = 0; // of which 1D
    double cpuMs = 0;    // processor time of the meshing
    QVector<QPointF> points;
    QVector<std::array<int, 3>> triangles;
};

inline double radians(double degrees)
{
    return degrees * M_PI / 180.0;
}

// The annulus between the radii over the sector, as a plane surface.
inline int annulus(const sectorgeometry::Sector &s, double r1, double r2)
{
    namespace occ = gmsh::model::occ;
    if (s.fullCircle()) {
        std::vector<int> loops{occ::addCurveLoop({occ::addCircle(0, 0, 0, r2)})};
        if (r1 > 1e-9)
            loops.push_back(occ::addCurveLoop({occ::addCircle(0, 0, 0, r1)}));
        return occ::addPlaneSurface(loops);
    }
    const double a = radians(s.from), b = radians(s.from + s.span);
    const int centre = occ::addPoint(0, 0, 0);
    const int p2a = occ::addPoint(r2 * std::cos(a), r2 * std::sin(a), 0);
    const int p2b = occ::addPoint(r2 * std::cos(b), r2 * std::sin(b), 0);
    std::vector<int> curves;
    if (r1 > 1e-9) {
        const int p1a = occ::addPoint(r1 * std::cos(a), r1 * std::sin(a), 0);
        const int p1b = occ::addPoint(r1 * std::cos(b), r1 * std::sin(b), 0);
        curves = {occ::addLine(p1a, p2a), occ::addCircleArc(p2a, centre, p2b), occ::addLine(p2b, p1b),
                  occ::addCircleArc(p1b, centre, p1a)};
    } else {
        curves = {occ::addLine(centre, p2a), occ::addCircleArc(p2a, centre, p2b), occ::addLine(p2b, centre)};
    }
    return occ::addPlaneSurface({occ::addCurveLoop(curves)});
}

// The sector with its size bound times the factor: the arcs' chords that
// the bound capped follow it, the finer ones stay; the rings' chords stay,
// under the new bound.
inline sectorgeometry::Sector boundScaled(const sectorgeometry::Sector &s, double factor)
{
    sectorgeometry::Sector scaled = s;
    scaled.sizeBound = factor * s.sizeBound;
    for (sectorgeometry::Arc &a : scaled.arcs)
        a.chord = a.chord >= 0.999 * s.sizeBound ? scaled.sizeBound : std::min(a.chord, scaled.sizeBound);
    for (sectorgeometry::Ring &r : scaled.rings)
        r.chord = std::min(r.chord, scaled.sizeBound);
    return scaled;
}

// One run with the size factor on `threads` threads with gmsh's 2D algorithm
// of that number (6, Frontal-Delaunay, is its default; 5 is Delaunay), in this
// process with the library started.
inline Run meshHere(const sectorgeometry::Sector &given, double factor, int threads, int algorithm, bool boundOnly)
{
    const sectorgeometry::Sector s = boundOnly ? boundScaled(given, factor) : given;
    namespace occ = gmsh::model::occ;
    namespace field = gmsh::model::mesh::field;
    Run run;
    gmsh::clear();
    gmsh::model::add("sector");
    gmsh::option::setNumber("General.NumThreads", threads);
    gmsh::option::setNumber("Mesh.MaxNumThreads1D", threads);
    gmsh::option::setNumber("Mesh.MaxNumThreads2D", threads);
    gmsh::option::setNumber("Geometry.ToleranceBoolean", 1e-6);
    gmsh::option::setNumber("Mesh.MeshSizeExtendFromBoundary", 0);
    gmsh::option::setNumber("Mesh.MeshSizeFromPoints", 0);
    gmsh::option::setNumber("Mesh.MeshSizeFromCurvature", 0);
    gmsh::option::setNumber("Mesh.MeshSizeMax", s.sizeBound);
    gmsh::option::setNumber("Mesh.MeshSizeFactor", boundOnly ? 1.0 : factor);
    gmsh::option::setNumber("Mesh.Algorithm", algorithm);

    QElapsedTimer timer;
    timer.start();
    try {
        gmsh::vectorpair surfaces, curves;
        for (const auto &a : s.annuli)
            surfaces.push_back({2, annulus(s, a.first, a.second)});
        for (const QLineF &l : s.lines) {
            const int p = occ::addPoint(l.x1(), l.y1(), 0), q = occ::addPoint(l.x2(), l.y2(), 0);
            curves.push_back({1, occ::addLine(p, q)});
        }
        const int firstArc = int(curves.size());
        for (const sectorgeometry::Arc &a : s.arcs)
            curves.push_back({1, occ::addCircle(a.centre.x(), a.centre.y(), 0, a.radius, -1, radians(a.from),
                                                radians(a.from + a.span))});
        for (double r : s.ringRadii)
            curves.push_back({1, s.fullCircle() ? occ::addCircle(0, 0, 0, r)
                                                : occ::addCircle(0, 0, 0, r, -1, radians(s.from),
                                                                 radians(s.from + s.span))});
        gmsh::vectorpair out;
        std::vector<gmsh::vectorpair> map;
        occ::fragment(surfaces, curves, out, map);
        occ::synchronize();

        // The arcs finer than the bound, by chord size in steps of 25 %: one
        // distance threshold each.
        QMap<int, std::vector<double>> bins;   // step -> curve tags
        QMap<int, double> binChord, binLength; // step -> chord, most chords of an arc
        for (int i = 0; i < s.arcs.size(); ++i) {
            const sectorgeometry::Arc &a = s.arcs.at(i);
            if (!(a.chord < 0.999 * s.sizeBound))
                continue;
            const int bin = int(std::floor(std::log(a.chord) / std::log(1.25)));
            for (const auto &dt : map.at(std::size_t(surfaces.size() + firstArc + i)))
                if (dt.first == 1)
                    bins[bin].push_back(dt.second);
            binChord[bin] = binChord.contains(bin) ? std::min(binChord[bin], a.chord) : a.chord;
            binLength[bin] = std::max(binLength.value(bin), radians(a.span) * a.radius / a.chord);
        }
        std::vector<double> thresholds;
        for (auto it = bins.cbegin(); it != bins.cend(); ++it) {
            const double chord = binChord.value(it.key());
            const int distance = field::add("Distance");
            field::setNumbers(distance, "CurvesList", it.value());
            field::setNumber(distance, "NumPointsPerCurve",
                             std::clamp(std::ceil(binLength.value(it.key())) + 1, 4.0, 2000.0));
            const int threshold = field::add("Threshold");
            field::setNumber(threshold, "InField", distance);
            field::setNumber(threshold, "SizeMin", chord);
            field::setNumber(threshold, "SizeMax", s.sizeBound);
            field::setNumber(threshold, "DistMin", 0);
            field::setNumber(threshold, "DistMax", (s.sizeBound - chord) / s.grading);
            thresholds.push_back(threshold);
        }
        if (!thresholds.empty()) {
            const int smallest = field::add("Min");
            field::setNumbers(smallest, "FieldsList", thresholds);
            field::setAsBackgroundMesh(smallest);
        }
        // The air gap's sizes: a function of the radius alone.
        const sectorgeometry::Sector rule = s;
        gmsh::model::mesh::setSizeCallback([rule](int, int, double x, double y, double) {
            return rule.airgapSize(std::hypot(x, y));
        });
        run.setUpMs = timer.nsecsElapsed() / 1e6;
        timer.restart();
        const double cpu = processorMilliseconds();
        gmsh::model::mesh::generate(1);
        run.curvesMs = timer.nsecsElapsed() / 1e6;
        gmsh::model::mesh::generate(2);
        run.ms = timer.nsecsElapsed() / 1e6;
        run.cpuMs = processorMilliseconds() - cpu;
    } catch (...) {
        run.failure = QStringLiteral("gmsh failed on the sector");
        return run;
    }

    std::vector<std::size_t> nodeTags, elementTags, elementNodes;
    std::vector<double> coordinates, parametric;
    gmsh::model::mesh::getNodes(nodeTags, coordinates, parametric, -1, -1, true, false);
    QHash<std::size_t, int> index;
    index.reserve(int(nodeTags.size()));
    for (std::size_t i = 0; i < nodeTags.size(); ++i) {
        index.insert(nodeTags[i], int(i));
        run.points.append(QPointF(coordinates[3 * i], coordinates[3 * i + 1]));
    }
    gmsh::model::mesh::getElementsByType(2, elementTags, elementNodes);
    run.triangles.reserve(int(elementTags.size()));
    for (std::size_t i = 0; i + 2 < elementNodes.size(); i += 3)
        run.triangles.append({index.value(elementNodes[i]), index.value(elementNodes[i + 1]),
                              index.value(elementNodes[i + 2])});
    return run;
}

// How a run is made and watched: gmsh's 2D algorithm, what the size factor
// scales, its own log on the terminal or not, and the time after which a run
// that has not ended is stopped.
struct Watch
{
    bool log = false;
    int seconds = 300;
    int algorithm = 6;
    bool boundOnly = false; // the factor on the size bound alone, not on the whole field
};

// One run as meshHere, in a child process of its own that the watch can stop;
// the library is only ever started in such children.
inline Run mesh(const sectorgeometry::Sector &s, double factor, int threads, const Watch &watch)
{
    Run run;
    int channel[2];
    if (pipe(channel) != 0) {
        run.failure = QStringLiteral("no pipe for gmsh");
        return run;
    }
    const pid_t child = fork();
    if (child < 0) {
        run.failure = QStringLiteral("gmsh could not be started");
        return run;
    }
    if (child == 0) {
        close(channel[0]);
        gmsh::initialize(0, nullptr, false);
        gmsh::option::setNumber("General.Terminal", watch.log ? 1 : 0);
        if (watch.log)
            gmsh::option::setNumber("General.Verbosity", 99);
        const Run here = meshHere(s, factor, threads, watch.algorithm, watch.boundOnly);
        QByteArray data;
        QDataStream stream(&data, QIODevice::WriteOnly);
        stream << here.failure << here.setUpMs << here.ms << here.curvesMs << here.cpuMs << here.points << quint32(here.triangles.size());
        for (const auto &t : here.triangles)
            stream << qint32(t[0]) << qint32(t[1]) << qint32(t[2]);
        for (qint64 written = 0; written < data.size();) {
            const ssize_t n = write(channel[1], data.constData() + written, size_t(data.size() - written));
            if (n <= 0)
                _exit(1);
            written += n;
        }
        _exit(0);
    }
    close(channel[1]);
    QByteArray data;
    QElapsedTimer timer;
    timer.start();
    bool late = false;
    for (;;) {
        const qint64 left = qint64(watch.seconds) * 1000 - timer.elapsed();
        if (left <= 0) {
            late = true;
            break;
        }
        pollfd fd{channel[0], POLLIN, 0};
        if (poll(&fd, 1, int(std::min<qint64>(left, 1000))) <= 0)
            continue;
        char buffer[65536];
        const ssize_t n = read(channel[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        data.append(buffer, int(n));
    }
    close(channel[0]);
    if (late)
        kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    if (late) {
        run.failure = QStringLiteral("gmsh stopped after %1 s").arg(watch.seconds);
        return run;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        run.failure = QStringLiteral("gmsh ended abnormally");
        return run;
    }
    QDataStream stream(data);
    quint32 count = 0;
    stream >> run.failure >> run.setUpMs >> run.ms >> run.curvesMs >> run.cpuMs >> run.points >> count;
    run.triangles.reserve(int(count));
    for (quint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        qint32 a = 0, b = 0, c = 0;
        stream >> a >> b >> c;
        run.triangles.append({a, b, c});
    }
    if (stream.status() != QDataStream::Ok)
        run.failure = QStringLiteral("gmsh's mesh did not arrive whole");
    return run;
}

} // namespace gmshsector
