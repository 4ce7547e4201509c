#pragma once

// The sector of our mesh meshed again by gmsh, through its library, as a
// reference for the mesh bench.  gmsh gets the domain's boundary loops and the
// region boundaries inside it, divided at our mesh's boundary vertices, as
// straight lines of its built-in kernel; one plane surface per outer loop with
// its holes, the region boundaries embedded in the surface that holds them.
// The time of a run is that of the whole way from model to mesh: the model
// set-up, gmsh's 1D and 2D meshing.
//
// Two sizings: gmsh's own grading (the size at the boundary, given by the
// boundary's division, spreads into the interior up to the bound) scaled as a
// whole by gmsh's size factor; and a uniform size (the bound alone, the
// boundary's division not spreading) scaled through the bound.

#include "mesh/meshtables.h"

#include <QDataStream>
#include <QElapsedTimer>
#include <QHash>
#include <QPolygonF>
#include <QSet>
#include <QVector>

#include <gmsh.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace gmshsector {

using Edge = QPair<int, int>;

// The domain's boundary loops (the domain on their left) and the region
// boundaries inside the domain, from the mesh tables.
struct Outline
{
    QVector<QVector<int>> loops;
    QVector<Edge> inner;
};

inline Outline outline(const MeshTables &tables)
{
    QHash<Edge, int> faces; // directed edge -> count of domain faces on its left
    for (const auto &t : tables.triangles)
        for (int i = 0; i < 3; ++i)
            faces[qMakePair(t[i], t[(i + 1) % 3])] += 1;
    QHash<int, int> next;
    for (auto it = faces.cbegin(); it != faces.cend(); ++it)
        if (!faces.contains(qMakePair(it.key().second, it.key().first)))
            next.insert(it.key().first, it.key().second);
    Outline result;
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

inline QPolygonF polygon(const MeshTables &tables, const QVector<int> &loop)
{
    QPolygonF p;
    for (int v : loop)
        p << tables.points.at(v);
    return p;
}

inline double signedArea(const QPolygonF &p)
{
    double a = 0;
    for (int i = 0; i < p.size(); ++i) {
        const QPointF u = p.at(i), w = p.at((i + 1) % p.size());
        a += u.x() * w.y() - w.x() * u.y();
    }
    return a / 2;
}

enum class Sizing {
    Graded,  // gmsh's grading from the boundary, scaled by its size factor
    Uniform, // the bound alone, scaled
};

struct Run
{
    QString failure; // empty when gmsh made a mesh
    double ms = 0;   // model set-up, 1D and 2D meshing
    QVector<QPointF> points;
    QVector<std::array<int, 3>> triangles;
};

// One run on the sector with the given sizing and scale, on `threads` threads,
// in this process with the library started.
inline Run meshHere(const MeshTables &tables, const Outline &o, Sizing sizing, double sizeBound, double scale,
                int threads)
{
    Run run;
    gmsh::clear();
    gmsh::model::add("sector");
    gmsh::option::setNumber("General.NumThreads", threads);
    const bool graded = sizing == Sizing::Graded;
    gmsh::option::setNumber("Mesh.MeshSizeExtendFromBoundary", graded ? 1 : 0);
    gmsh::option::setNumber("Mesh.MeshSizeFromPoints", graded ? 1 : 0);
    gmsh::option::setNumber("Mesh.MeshSizeFactor", graded ? scale : 1.0);
    const double bound = graded ? sizeBound : sizeBound * scale;
    gmsh::option::setNumber("Mesh.MeshSizeMax", bound);

    // Outer loops run counter-clockwise around the domain, holes clockwise;
    // a hole belongs to the smallest outer loop around it.
    QVector<QPolygonF> polygons;
    QVector<double> areas;
    for (const auto &loop : o.loops) {
        polygons.append(polygon(tables, loop));
        areas.append(signedArea(polygons.last()));
    }
    QVector<int> outer;
    QHash<int, std::vector<int>> surfaceLoops; // outer loop -> its curve loops
    for (int i = 0; i < o.loops.size(); ++i)
        if (areas.at(i) > 0) {
            outer.append(i);
            surfaceLoops[i].push_back(i + 1);
        }
    const auto holder = [&](const QPointF &p) {
        int best = -1;
        for (int i : outer)
            if (polygons.at(i).containsPoint(p, Qt::OddEvenFill)
                && (best < 0 || areas.at(i) < areas.at(best)))
                best = i;
        return best;
    };
    for (int h = 0; h < o.loops.size(); ++h) {
        if (areas.at(h) > 0)
            continue;
        const int best = holder(polygons.at(h).first());
        if (best >= 0)
            surfaceLoops[best].push_back(h + 1);
    }
    QHash<int, std::vector<int>> embedded; // outer loop -> inner lines
    QVector<int> innerHolders;
    for (const Edge &e : o.inner)
        innerHolders.append(holder((tables.points.at(e.first) + tables.points.at(e.second)) / 2));

    QElapsedTimer timer;
    timer.start();
    try {
        QSet<int> added;
        const auto point = [&](int v) {
            if (!added.contains(v)) {
                added.insert(v);
                gmsh::model::geo::addPoint(tables.points.at(v).x(), tables.points.at(v).y(), 0, sizeBound, v + 1);
            }
            return v + 1;
        };
        int line = 0;
        for (int i = 0; i < o.loops.size(); ++i) {
            const QVector<int> &loop = o.loops.at(i);
            std::vector<int> curves;
            for (int k = 0; k < loop.size(); ++k) {
                const int from = point(loop.at(k));
                curves.push_back(gmsh::model::geo::addLine(from, point(loop.at((k + 1) % loop.size())), ++line));
            }
            gmsh::model::geo::addCurveLoop(curves, i + 1);
        }
        for (int k = 0; k < o.inner.size(); ++k) {
            const Edge &e = o.inner.at(k);
            const int from = point(e.first);
            const int tag = gmsh::model::geo::addLine(from, point(e.second), ++line);
            if (innerHolders.at(k) >= 0)
                embedded[innerHolders.at(k)].push_back(tag);
        }
        for (int i : outer)
            gmsh::model::geo::addPlaneSurface(surfaceLoops.value(i), i + 1);
        gmsh::model::geo::synchronize();
        for (int i : outer)
            if (!embedded.value(i).empty())
                gmsh::model::mesh::embed(1, embedded.value(i), 2, i + 1);
        gmsh::model::mesh::generate(2);
    } catch (...) {
        run.failure = QStringLiteral("gmsh failed on the sector");
        return run;
    }
    run.ms = timer.nsecsElapsed() / 1e6;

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

// How a run is watched: gmsh's own log on the terminal or not, and the time
// after which a run that has not ended is stopped (gmsh can go on recovering
// an edge for a very long time).
struct Watch
{
    bool log = false;
    int seconds = 120;
};

// One run as meshHere, in a child process of its own that the watch can stop;
// the library is only ever started in such children.
inline Run mesh(const MeshTables &tables, const Outline &o, Sizing sizing, double sizeBound, double scale, int threads,
                const Watch &watch)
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
        const Run here = meshHere(tables, o, sizing, sizeBound, scale, threads);
        QByteArray data;
        QDataStream stream(&data, QIODevice::WriteOnly);
        stream << here.failure << here.ms << here.points << quint32(here.triangles.size());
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
    stream >> run.failure >> run.ms >> run.points >> count;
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
