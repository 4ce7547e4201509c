// The grid index of the arc interpolation's searches answers as a look at
// every vertex does: the same vertices, the same marks, the same order, on
// hand-made windows (wrapping through 0 degrees, off-centre, beyond the
// centre) and on every arc of real rotor and stator items.

#include "../common/meshmachine.h"

#include "core/document.h"
#include "geometry/geometryutils.h"
#include "geometry/jsarc.h"
#include "geometry/polarpoint.h"
#include "mesh/meshshapes.h"
#include "mesh/cdt.h"
#include "mesh/motormeshbuilder.h"
#include "mesh/vertexwindowindex.h"

#include <QtTest>

#include <cmath>

namespace {
// Every vertex tested, in vertex order.
QList<WindowVertex> everyVertexInWindow(const CDT &cdt, const JsArc &arc, double factor)
{
    QList<WindowVertex> found;
    const double a1 = arc.angle1(), a2 = arc.angle2(), r = arc.radius();
    // The window's depth is three times the factor, as a share of the radius: radius 10 and factor
    // 0.01 give 9.7 to 10. Above a factor of 1/3 the limit is negative, and the radius no longer
    // keeps out vertices near the centre.
    const double inner = (1.0 - 3.0 * factor) * r;
    for (auto v = cdt.finite_vertices_begin(); v != cdt.finite_vertices_end(); ++v) {
        const QPointF p = CDT::toQPointF(v->point());
        const PolarPoint polar(p - arc.center());
        // A window whose start is not below its end runs through 0 degrees and is tested as two
        // pieces: 350 to 10 becomes 350 to 360 or 0 to 10. Equal ends take the same branch, so 45
        // to 45 covers the whole turn.
        const bool inAngle = a1 < a2 ? fuzzyInRange(a1, polar.angle, a2)
                                     : (fuzzyInRange(a1, polar.angle, 360.0) || fuzzyInRange(0.0, polar.angle, a2));
        // The window ends at the arc itself, so vertices outside the arc do not count. The mark is
        // far narrower than the window: between 9.7 and 10, a vertex at 9.97 is found but
        // unmarked, one at 10 is marked.
        if (inAngle && fuzzyInRange(inner, polar.radius, r))
            found.append(WindowVertex{p, std::abs(polar.radius - r) <= 1e-6});
    }
    return found;
}

// 17 significant digits tell any two different doubles apart, so a failure message shows
// differences that a shorter form would hide. A star stands for a vertex on the arc.
QString describe(const QList<WindowVertex> &window)
{
    QStringList parts;
    for (const WindowVertex &w : window)
        parts << QStringLiteral("(%1, %2)%3").arg(w.point.x(), 0, 'g', 17).arg(w.point.y(), 0, 'g', 17).arg(w.onArc ? "*" : "");
    return parts.join(' ');
}

bool sameWindow(const QList<WindowVertex> &a, const QList<WindowVertex> &b)
{
    // Comparing the lengths first keeps b.at(i) in range below. The order counts, since the
    // entries are compared pair by pair.
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (a.at(i).point != b.at(i).point || a.at(i).onArc != b.at(i).onArc)
            return false;
    return true;
}

// Rings of vertices about the origin and about (30, 5), a vertex at each
// centre, vertices a hair below 0 degrees (taken as 0) and on the ends of
// the windows below.
CDT fixture()
{
    CDT cdt;
    // The centres lie about 30.4 apart and the rings reach 14 at most, so the two groups do not
    // overlap. A window about one centre has to leave out the other group's vertices.
    for (const QPointF &c : {QPointF(0, 0), QPointF(30, 5)}) {
        cdt.insertPoint(c);
        // The angles run 1, 6 and so on to 356 degrees and meet none of the windows' ends; the
        // points on those ends come from the list below. The radii close to 10 lie on both sides
        // of the arc.
        for (double r : {2.0, 9.0, 9.9, 9.97, 10.0, 10.02, 14.0})
            for (int k = 0; k < 72; ++k)
                cdt.insertPoint(c + PolarPoint(r, k * 5.0 + 1.0).toPoint());
        for (double a : {359.999995, 359.99, 0.000003, 10.0, 350.0, 90.0, 45.0})
            cdt.insertPoint(c + QPointF(10.0 * std::cos(a * M_PI / 180), 10.0 * std::sin(a * M_PI / 180)));
    }
    return cdt;
}
} // namespace

// The tests put the same question to the index and to everyVertexInWindow, whose list is the
// expected one. Qt Test calls a slot once for each row that the slot of the same name ending in
// _data adds.
class TestVertexWindowIndex : public QObject
{
    Q_OBJECT

private slots:
    void handMadeWindows_data()
    {
        QTest::addColumn<double>("a1");
        QTest::addColumn<double>("a2");
        QTest::addColumn<double>("radius");
        QTest::addColumn<QPointF>("center");
        QTest::addColumn<double>("factor");
        const QPointF o(0, 0), c(30, 5);
        QTest::newRow("through 0 degrees") << 350.0 << 10.0 << 10.0 << o << 0.01;
        QTest::newRow("ending at 0 degrees") << 300.0 << 0.0 << 10.0 << o << 0.01;
        QTest::newRow("starting at 0 degrees") << 0.0 << 40.0 << 10.0 << o << 0.003;
        QTest::newRow("ending at 360 degrees") << 300.0 << 360.0 << 10.0 << o << 0.01;
        // The inner limit is (1 - 0.003) * 10 = 9.97, right on one of the fixture's rings, so both
        // searches must agree about vertices at the limit.
        QTest::newRow("half a turn") << 90.0 << 270.0 << 10.0 << o << 0.001;
        QTest::newRow("a whole turn") << 0.0 << 360.0 << 10.0 << o << 0.1;
        QTest::newRow("equal ends") << 45.0 << 45.0 << 10.0 << o << 0.01;
        QTest::newRow("off-centre, through 0 degrees") << 330.0 << 20.0 << 10.0 << c << 0.01;
        QTest::newRow("off-centre, thin") << 40.0 << 140.0 << 9.97 << c << 1e-6;
        // The inner limit is (1 - 1.2) * 10 = -2, so the radius lets in the vertex at the centre
        // itself.
        QTest::newRow("reaching the centre") << 10.0 << 100.0 << 10.0 << o << 0.4;
        QTest::newRow("beyond the centre") << 200.0 << 20.0 << 10.0 << c << 2.0;
        QTest::newRow("below 0 degrees") << -10.0 << 10.0 << 10.0 << o << 0.01;
        QTest::newRow("beyond a turn") << 355.0 << 370.0 << 10.0 << o << 0.01;
        QTest::newRow("inner ring") << 0.0 << 180.0 << 2.0 << c << 0.05;
        // The window from 48.5 to 50 lies beyond the farthest vertex, which is about 30.4 + 14 =
        // 44.4 from the origin.
        QTest::newRow("no vertex") << 10.0 << 20.0 << 50.0 << o << 0.01;
    }

    void handMadeWindows()
    {
        QFETCH(double, a1);
        QFETCH(double, a2);
        QFETCH(double, radius);
        QFETCH(QPointF, center);
        QFETCH(double, factor);
        const CDT cdt = fixture();
        const JsArc arc(center, radius, a1, a2);
        const QList<WindowVertex> expected = everyVertexInWindow(cdt, arc, factor);
        const QList<WindowVertex> found = VertexWindowIndex(cdt).verticesInPolarWindow(arc, factor);
        QVERIFY2(sameWindow(found, expected), qPrintable(QStringLiteral("index: %1\nevery vertex: %2")
                                                             .arg(describe(found), describe(expected))));
        // The triangulation's own search is held to the number of vertices only, the index also to
        // points, marks and order.
        QCOMPARE(cdt.verticesInPolarWindow(arc, factor).size(), expected.size());
    }

    void emptyAndFlatTriangulations()
    {
        const JsArc arc(QPointF(), 10, 0, 90);
        CDT empty;
        QVERIFY(VertexWindowIndex(empty).verticesInPolarWindow(arc, 0.1).isEmpty());
        // Vertices on one line: a grid one cell high.
        CDT flat;
        for (int k = 0; k <= 10; ++k)
            flat.insertPoint(QPointF(k, 0));
        // Dimension 1 means that there are no triangles at all; the check makes sure that the
        // points really give this case.
        QCOMPARE(flat.dimension(), 1);
        const QList<WindowVertex> found = VertexWindowIndex(flat).verticesInPolarWindow(arc, 0.1);
        QVERIFY(sameWindow(found, everyVertexInWindow(flat, arc, 0.1)));
        // The points lie at 0 degrees, the arc's own start, and the inner limit is (1 - 0.3) * 10
        // = 7, so the count is right only if the window includes its ends.
        QCOMPARE(found.size(), 4); // 7 to 10 mm
    }

    void itemArcs_data()
    {
        QTest::addColumn<MeshMachine>("machine");
        MeshMachine example;
        example.example = true;
        QTest::newRow("example") << example;
        // The whole circle: items of many pitches, with many arcs.
        QTest::newRow("inner 51/16") << MeshMachine{"parallel_slot.js", "interior_v.js", MeshMachine::Type::InnerRotor,
                                                    51, 16, 3, Document::None};
        QTest::newRow("outer 24/4") << MeshMachine{"parallel_tooth.js", "surface_magnet.js", MeshMachine::Type::OuterRotor,
                                                   24, 4, 7, Document::Antiperiodic, true, 3};
    }

    // Every arc of the refined items, at the heights the interpolation
    // passes through.
    void itemArcs()
    {
        QFETCH(MeshMachine, machine);
        Document document;
        setUpMeshMachine(document, machine);
        QVERIFY(document.generateMotorGeometry());
        MotorMeshBuilder builder(&document);
        int windows = 0;
        for (const MeshItemInput &input : {builder.rotorInput(), builder.statorInput()}) {
            QList<ArcMesh> records;
            int steps = 0;
            const CDT item = builder.refineItem(input, records, &steps);
            // The records point at the item's own pieces of the arcs, gone
            // with it: the part's arcs stand for them.
            const QList<QSharedPointer<JsArc>> arcs = arcsOfShapes(input.shapes);
            // Without arcs the loops below would compare nothing and the test would pass.
            QVERIFY(!arcs.isEmpty());
            // One index serves all arcs and factors of the item, which stays unchanged and alive
            // while the index is in use.
            const VertexWindowIndex index(item);
            for (const QSharedPointer<JsArc> &arc : arcs) {
                // Each step makes the window a quarter as deep, from four times the initial factor
                // down to the last value above 1e-6.
                for (double factor = ArcMesh::initialFactor * 4; factor > 1e-6; factor /= 4) {
                    const QList<WindowVertex> expected = everyVertexInWindow(item, *arc, factor);
                    const QList<WindowVertex> found = index.verticesInPolarWindow(*arc, factor);
                    QVERIFY2(sameWindow(found, expected),
                             qPrintable(QStringLiteral("%1 arc %2, factor %3:\nindex: %4\nevery vertex: %5")
                                            .arg(input.name, arc->toString()).arg(factor)
                                            .arg(describe(found), describe(expected))));
                    // Two empty lists are equal too, so only windows with an expected vertex are
                    // counted; the check at the end fails if there was none.
                    windows += expected.isEmpty() ? 0 : 1;
                }
            }
        }
        QVERIFY(windows > 0);
    }
};

QTEST_MAIN(TestVertexWindowIndex)

#include "tst_vertexwindowindex.moc"
