// Operations on whole shape lists and region rings with the inputs that once
// made them grow with the square of the shapes: duplicates looked for among
// arcs about one centre from one angle and among lines from one point, an
// array of circles turned and bounded, and the rings of nested C-shaped holes
// nested.  Prints the best time of each at two sizes and the ratio between
// them: about 2 for linear work on a doubled size, about 4 for work growing
// with its square (the arrays of circles double their side: 4 for linear).
#include "benchsupport.h"

#include "geometry/geometryutils.h"
#include "geometry/jsshapeptrlist.h"
#include "geometry/shapelistoperations.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPolygonF>
#include <QTextStream>

#include <algorithm>
#include <functional>

namespace {
JsShapePtrList concentricArcs(int n)
{
    JsShapePtrList list;
    for (int i = 0; i < n; ++i)
        list << JsShapePtr(new JsArc(0, 90, 1 + 0.01 * i, QPointF()));
    return list;
}

JsShapePtrList linesFromOnePoint(int n)
{
    JsShapePtrList list;
    for (int i = 0; i < n; ++i)
        list << JsShapePtr(new JsLine(QPointF(1, 1), QPointF(10, 0.01 * i)));
    return list;
}

JsShapePtrList circles(int n)
{
    JsShapePtrList list;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            list << JsShapePtr(new JsArc(0, 360, 0.5, QPointF(2 * i + 0.5, 2 * j + 0.5)));
    return list;
}

QList<QPolygonF> nestedCs(int n)
{
    QList<QPolygonF> rings;
    rings << QPolygonF(QRectF(-n - 2, -n - 2, 2 * n + 4, 2 * n + 4));
    for (int k = 1; k <= n; ++k) {
        const double s = k, u = s - 0.3, w = 0.2;
        rings << QPolygonF(QVector<QPointF>{QPointF(s, w), QPointF(s, s), QPointF(-s, s), QPointF(-s, -s),
                                            QPointF(s, -s), QPointF(s, -w), QPointF(u, -w), QPointF(u, -u),
                                            QPointF(-u, -u), QPointF(-u, u), QPointF(u, u), QPointF(u, w)});
    }
    return rings;
}

double milliseconds(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}
} // namespace

int main(int argc, char **argv)
{
    installBenchLog(BenchLog::Critical);
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    // Each case makes its input for a size, then gives the work to time.
    struct Case
    {
        const char *name;
        int size;
        std::function<std::function<void()>(int)> prepare;
    };
    const QList<Case> cases = {
        {"unique concentric arcs", 10000,
         [](int n) {
             return [shapes = concentricArcs(n)] {
                 JsShapePtrList list;
                 appendUniqueShapes(list, shapes);
             };
         }},
        {"unique lines from one point", 10000,
         [](int n) {
             return [shapes = linesFromOnePoint(n)] {
                 JsShapePtrList list;
                 appendUniqueShapes(list, shapes);
             };
         }},
        {"array of n x n circles turned", 100, [](int n) { return [shapes = circles(n)] { rotateShapes(shapes, 30); }; }},
        {"array of n x n circles bounded", 100,
         [](int n) { return [shapes = circles(n)] { shapesPolarBounds(shapes); }; }},
        {"nested C holes nested", 1000, [](int n) { return [rings = nestedCs(n)] { ringDepths(rings); }; }},
    };
    // The best of three runs of each, after one unmeasured run.
    auto best = [](const std::function<void()> &work) {
        work();
        double ms = milliseconds(work);
        for (int k = 0; k < 2; ++k)
            ms = std::min(ms, milliseconds(work));
        return ms;
    };
    out << "case | n | ms | 2n | ms | ratio\n";
    for (const Case &c : cases) {
        const double small = best(c.prepare(c.size));
        const double large = best(c.prepare(2 * c.size));
        out << c.name << " | " << c.size << " | " << QString::number(small, 'f', 1) << " | " << 2 * c.size
            << " | " << QString::number(large, 'f', 1) << " | " << QString::number(large / small, 'f', 1) << '\n';
    }
    return 0;
}
