#include "geometry/arcsegment.h"
#include "geometry/geometrygenerator.h"
#include "geometry/geometryutils.h"
#include "geometry/jsshapeptrlist.h"
#include "geometry/linesegment.h"
#include "geometry/pointinpathindex.h"
#include "geometry/polarpoint.h"
#include "geometry/segmentsides.h"
#include "geometry/subdomain.h"
#include "geometry/thinplaces.h"
#include "../common/logcapture.h"
#include "longsegmentdrawings.h"

#include <QtTest>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

namespace {
JsShapePtr line(double x1, double y1, double x2, double y2)
{
    return JsShapePtr(new JsLine(QPointF(x1, y1), QPointF(x2, y2)));
}

// A grid of 30 x 30 unit squares.
JsShapePtrList squares30()
{
    JsShapePtrList grid;
    for (int i = 0; i <= 30; ++i)
        grid << line(i, 0, i, 30) << line(0, i, 30, i);
    return grid;
}

JsShapePtr arc(double a1, double a2, double r, QPointF c = QPointF())
{
    return JsShapePtr(new JsArc(a1, a2, r, c));
}

int liveNodes(const GeometryGenerator &g)
{
    return int(std::count_if(g.nodes.begin(), g.nodes.end(), [](const GeometryNode &n) { return !n.removed; }));
}

QList<double> nodeAngles(const GeometryGenerator &g)
{
    QList<double> angles;
    for (const GeometryNode &n : g.nodes)
        if (!n.removed)
            angles << PolarPoint(n.point).angle;
    std::sort(angles.begin(), angles.end());
    return angles;
}

QList<double> arcSpans(const GeometryGenerator &g)
{
    QList<double> spans;
    for (const QSharedPointer<Segment> &s : g.segments)
        if (s->type == Segment::Arc)
            spans << std::abs(static_cast<const ArcSegment &>(*s).spanAngle());
    std::sort(spans.begin(), spans.end());
    return spans;
}

bool every(const QList<double> &values, double expected, double eps = 1e-6)
{
    return std::all_of(values.begin(), values.end(), [&](double v) { return std::abs(v - expected) < eps; });
}

// n half circles of radius 50 whose centres lie `offset` apart on the x axis,
// or, as a fan, through the common points (-50, 0) and (50, 0) with centres
// `offset` apart on the y axis; with lines along the first circle (chords of
// 10 degrees) when asked.
JsShapePtrList nearlyCoincidentArcs(int n, double offset, bool fan, bool linesAlong)
{
    JsShapePtrList shapes;
    for (int i = 0; i < n; ++i) {
        if (!fan) {
            shapes << arc(0, 180, 50, QPointF(i * offset, 0));
            continue;
        }
        const double y = i * offset;
        const double start = std::atan2(-y, 50.0) * 180 / M_PI;
        shapes << arc(start, 180 - start, std::hypot(50.0, y), QPointF(0, y));
    }
    if (linesAlong)
        for (int k = 0; k < 18; ++k)
            shapes << JsShapePtr(new JsLine(PolarPoint(50, 10.0 * k).toPoint(), PolarPoint(50, 10.0 * (k + 1)).toPoint()));
    return shapes;
}

// Every segment end is a live node, and every arc end lies on its circle.
void verifyConsistent(const GeometryGenerator &g)
{
    for (const QSharedPointer<Segment> &s : g.segments) {
        QVERIFY(s->node0 >= 0 && s->node0 < g.nodes.size() && s->node1 >= 0 && s->node1 < g.nodes.size());
        QVERIFY(!g.nodes[int(s->node0)].removed && !g.nodes[int(s->node1)].removed);
        QVERIFY(s->node0 != s->node1);
        if (s->type == Segment::Arc) {
            const ArcSegment &a = static_cast<const ArcSegment &>(*s);
            for (qint64 n : {a.node0, a.node1}) {
                const QPointF p = g.nodes[int(n)].point;
                QVERIFY(std::abs(std::hypot(p.x() - a.center.x(), p.y() - a.center.y()) - a.radius) < 1e-6);
            }
        }
    }
}
} // namespace

class TestGeometryGenerator : public QObject
{
    Q_OBJECT

private slots:
    void construction();
    void automaticTolerance_data();
    void automaticTolerance();
    void arcCutting_data();
    void arcCutting();
    void badArcs();
    void duplicates();
    void crossingLines();
    void touchingLine();
    void shortLineDropped();
    void thinPlaces_data();
    void thinPlaces();
    void thinPlacesWorkAlongACurve();
    void mergeContinuingLines();
    void mergeArcs();
    void mergeFullCircle();
    void lineThroughArc();
    void overlappingShapes();
    void overlapsGiveTheCarefulRegions_data();
    void overlapsGiveTheCarefulRegions();
    void lensKeepsBothArcs();
    void snapNodesToBorders();
    void generateSegmentsOnly();
    void nearlyCoincidentShapes_data();
    void nearlyCoincidentShapes();
    void tooManyPiecesRefused();
    void cancelStopsTheWork_data();
    void cancelStopsTheWork();
    void longSegmentsWork_data();
    void longSegmentsWork();
    void fanCrossingChecks_data();
    void fanCrossingChecks();
    void regionIndexesMadeWhenAsked();
    void cancelStopsTheThinPlaceSearch();
    void cancelStopsTheHoleResolution();
    void simpleContoursNeedNoSimplification_data();
    void simpleContoursNeedNoSimplification();
    void emptyArcsToldOnce();
    void crescentsNeedNoSweep_data();
    void crescentsNeedNoSweep();
};

void TestGeometryGenerator::construction()
{
    GeometryGenerator g;
    QCOMPARE(g.maxArcSpan, 45.0);
    QCOMPARE(g.maxMergedArcSpan, 90.0);
    QCOMPARE(g.walkSide, -1);
    QCOMPARE(g.tolerance, 0.0);
    QVERIFY(g.nodes.isEmpty() && g.segments.isEmpty() && g.subdomains.isEmpty() && g.freeSegments.isEmpty());
    g.setShapes({}, 0, false);
    QCOMPARE(g.tolerance, 0.0);
    QVERIFY(g.nodes.isEmpty() && g.segments.isEmpty());
}

void TestGeometryGenerator::automaticTolerance_data()
{
    QTest::addColumn<double>("given");
    QTest::addColumn<double>("used");
    QTest::newRow("automatic") << 0.0 << 0.001;
    QTest::newRow("tiny counts as automatic") << 5e-8 << 0.001;
    QTest::newRow("given") << 1e-7 << 1e-7;
    QTest::newRow("negative is its magnitude") << -0.002 << 0.002;
}

void TestGeometryGenerator::automaticTolerance()
{
    QFETCH(double, given);
    QFETCH(double, used);
    GeometryGenerator g;
    g.setShapes({line(0, 0, 100, 0), line(100, 0, 100, 40), line(100, 40, 0, 40), line(0, 40, 0, 0)}, given, false);
    QCOMPARE(g.tolerance, used);
    QCOMPARE(g.segments.size(), 4);
    QCOMPARE(liveNodes(g), 4);
}

void TestGeometryGenerator::arcCutting_data()
{
    QTest::addColumn<double>("angle1");
    QTest::addColumn<double>("angle2");
    QTest::addColumn<int>("count");
    QTest::addColumn<double>("span");
    QTest::newRow("100 degrees") << 0.0 << 100.0 << 3 << 100.0 / 3;
    QTest::newRow("90 degrees") << 0.0 << 90.0 << 2 << 45.0;
    QTest::newRow("45.000001 degrees") << 0.0 << 45.000001 << 1 << 45.000001;
    QTest::newRow("across zero") << 300.0 << 60.0 << 3 << 40.0;
    QTest::newRow("huge angles") << 1e9 << 1e9 + 90.0 << 2 << 45.0;
    QTest::newRow("two turns") << 0.0 << 720.0 << 8 << 45.0;
}

void TestGeometryGenerator::arcCutting()
{
    QFETCH(double, angle1);
    QFETCH(double, angle2);
    QFETCH(int, count);
    QFETCH(double, span);
    GeometryGenerator g;
    g.addArc(angle1, angle2, 10, QPointF());
    QCOMPARE(g.segments.size(), count);
    for (const QSharedPointer<Segment> &s : g.segments)
        QVERIFY(std::abs(static_cast<const ArcSegment &>(*s).spanAngle() - span) < 1e-6);
}

void TestGeometryGenerator::badArcs()
{
    GeometryGenerator g;
    QTest::ignoreMessage(QtCriticalMsg, "Error: degAngle0 == degAngle1");
    g.addArc(30, 30, 10, QPointF());
    QTest::ignoreMessage(QtCriticalMsg, "Error: degAngle0 is Nan");
    g.addArc(std::nan(""), 30, 10, QPointF());
    QTest::ignoreMessage(QtCriticalMsg, "Error: radius is Nan");
    g.addArc(0, 30, std::nan(""), QPointF());
    QTest::ignoreMessage(QtCriticalMsg, "Error: arc is not finite");
    g.addArc(0, std::numeric_limits<double>::infinity(), 1, QPointF());
    QVERIFY(g.segments.isEmpty());

    // A zero-radius arc and a NaN line leave the graph empty, with a log line each.
    QTest::ignoreMessage(QtCriticalMsg, "Error: line point is not finite");
    QTest::ignoreMessage(QtWarningMsg, "Ignore empty arc by (node0 == node1)");
    g.setShapes({arc(0, 30, 0, QPointF(1, 1)), line(0, 0, std::nan(""), 1), line(0, 0, 1, 0)}, 0, false);
    QCOMPARE(g.segments.size(), 1);
    for (const GeometryNode &n : g.nodes)
        QVERIFY(std::isfinite(n.point.x()) && std::isfinite(n.point.y()));

    // A negative radius is the same circle seen from the other side.
    g.setShapes({JsShapePtr(new JsArc(180, 270, -2, QPointF()))}, 0, false);
    QCOMPARE(g.segments.size(), 1);
    const ArcSegment &a = static_cast<const ArcSegment &>(*g.segments[0]);
    QCOMPARE(a.radius, 2.0);
    QVERIFY(std::abs(std::abs(a.spanAngle()) - 90) < 1e-9);
}

void TestGeometryGenerator::duplicates()
{
    GeometryGenerator g;
    g.setShapes({line(0, 0, 1, 0), line(0, 0, 1, 0), line(1, 0, 0, 0)}, 0, false);
    QCOMPARE(g.segments.size(), 1);
    g.setShapes({arc(0, 40, 1), arc(0, 40, 1)}, 0, false);
    QCOMPARE(g.segments.size(), 1);
}

void TestGeometryGenerator::crossingLines()
{
    GeometryGenerator g;
    g.setShapes({line(-1, 0, 1, 0), line(0, -1, 0, 1)}, 0, false);
    QCOMPARE(liveNodes(g), 5);
    QCOMPARE(g.segments.size(), 4);
    verifyConsistent(g);
    g.setShapes({line(-1, 0, 1, 0), line(0, -1, 0, 1)}, 0, true);
    QCOMPARE(g.nodes.size(), 4);
    QCOMPARE(g.segments.size(), 2);
}

void TestGeometryGenerator::touchingLine()
{
    GeometryGenerator g;
    g.setShapes({line(0, 0, 10, 0), line(5, 0, 5, 5)}, 0, false);
    QCOMPARE(g.segments.size(), 3);
    QCOMPARE(liveNodes(g), 4);
    verifyConsistent(g);
}

void TestGeometryGenerator::shortLineDropped()
{
    GeometryGenerator g;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Ingore empty line by \\(node0 == node1\\) at"));
    g.setShapes({line(0, 0, 100, 0), line(50, 50, 50.0005, 50)}, 0, false);
    QCOMPARE(g.segments.size(), 1);
}

// Two squares side by side, a gap apart, with the tolerance 0.01: a gap the
// tolerance closes pinches the two contours together where their corners
// meet; a gap closed at the end of an open line joins one contour only.
void TestGeometryGenerator::thinPlaces_data()
{
    QTest::addColumn<JsShapePtrList>("shapes");
    QTest::addColumn<int>("places");
    auto square = [](double x0) {
        return JsShapePtrList{line(x0, 0, x0 + 10, 0), line(x0 + 10, 0, x0 + 10, 10), line(x0 + 10, 10, x0, 10),
                              line(x0, 10, x0, 0)};
    };
    auto two = [&square](double gap) { return JsShapePtrList(square(0) + square(10 + gap)); };
    QTest::newRow("apart") << two(0.5) << 0;
    QTest::newRow("touching") << two(0) << 0;
    QTest::newRow("a rounding error apart") << two(1e-9) << 0;
    QTest::newRow("a tolerance apart") << two(0.01) << 2;
    QTest::newRow("a tenth of it apart") << two(0.0011) << 2;
    QTest::newRow("a corner near a side") << JsShapePtrList(square(0) + JsShapePtrList{
        line(10.008, 5, 20, 0), line(20, 0, 20, 10), line(20, 10, 10.008, 5)}) << 1;
    QTest::newRow("a line ending short of a side") << JsShapePtrList(square(0) + JsShapePtrList{line(10.012, 5, 20, 5)})
                                                   << 0;
}

void TestGeometryGenerator::thinPlaces()
{
    QFETCH(JsShapePtrList, shapes);
    QFETCH(int, places);
    GeometryGenerator g;
    g.setShapes(shapes, 0.01, false);
    QCOMPARE(g.thinPlaces.size(), places);
    for (const QPointF &p : g.thinPlaces)
        QVERIFY(std::abs(p.x() - 10) < 0.02);
}

// Points crowded along a curve, each segment with its own two points as the
// generator hands them over: the search for thin places measures a number of
// pairs in proportion to the points, as for scattered ones.  Four times the
// curve at the same spacing is four times the work.
void TestGeometryGenerator::thinPlacesWorkAlongACurve()
{
    auto pairs = [](int n) {
        const double spacing = 0.02;
        const double radius = n * spacing / (1.5 * M_PI);
        QList<GeometryNode> points;
        SegmentList segments;
        for (int i = 0; i < n; ++i) {
            points << GeometryNode(PolarPoint(radius, 270.0 * i / n).toPoint())
                   << GeometryNode(PolarPoint(radius, 270.0 * (i + 1) / n).toPoint());
            segments << QSharedPointer<Segment>(new LineSegment(2 * i, 2 * i + 1));
        }
        qint64 examined = 0;
        const QList<QPointF> places = findThinPlaces(points, segments, 2e-3, &examined);
        return places.isEmpty() ? examined : -1;
    };
    const qint64 small = pairs(20000), large = pairs(80000);
    QVERIFY(small > 0 && large > 0);
    QVERIFY2(large < 5 * small, qPrintable(QStringLiteral("%1 pairs for 20000 segments, %2 for 80000").arg(small).arg(large)));
}

void TestGeometryGenerator::mergeContinuingLines()
{
    GeometryGenerator g;
    g.setShapes({line(0, 0, 1, 0), line(1, 0, 2, 0)}, 0, false);
    QCOMPARE(g.segments.size(), 1);
    QCOMPARE(liveNodes(g), 2);
    const Segment &s = *g.segments[0];
    QCOMPARE(std::abs(g.nodes[int(s.node0)].point.x() - g.nodes[int(s.node1)].point.x()), 2.0);
}

void TestGeometryGenerator::mergeArcs()
{
    GeometryGenerator g;
    g.setShapes({arc(0, 30, 10), arc(30, 70, 10)}, 0, false);
    QCOMPARE(g.segments.size(), 1);
    QCOMPARE(arcSpans(g), QList<double>{70.0});
    QCOMPARE(liveNodes(g), 2);

    g.setShapes({arc(0, 60, 10), arc(60, 110, 10)}, 0, false);
    QCOMPARE(g.segments.size(), 2);
    QVERIFY(every(arcSpans(g), 55));
    const QList<double> angles = nodeAngles(g);
    QCOMPARE(angles.size(), 3);
    QVERIFY(std::abs(angles[0]) < 1e-9 && std::abs(angles[1] - 55) < 1e-9 && std::abs(angles[2] - 110) < 1e-9);
    verifyConsistent(g);
}

void TestGeometryGenerator::mergeFullCircle()
{
    GeometryGenerator g;
    g.setShapes({arc(0, 360, 10)}, 0, false);
    QCOMPARE(g.segments.size(), 7);
    const QList<double> expected{22.5, 78.75, 129.375, 177.1875, 223.59375, 269.296875, 325.8984375};
    const QList<double> angles = nodeAngles(g);
    QCOMPARE(angles.size(), expected.size());
    for (int i = 0; i < angles.size(); ++i)
        QVERIFY2(std::abs(angles[i] - expected[i]) < 1e-9, qPrintable(QString::number(angles[i], 'g', 12)));
    verifyConsistent(g);

    g.setShapes({arc(0, 360, 10)}, 0, true);
    QCOMPARE(g.segments.size(), 8);
    QCOMPARE(g.nodes.size(), 8);
    QVERIFY(every(arcSpans(g), 45));
}

void TestGeometryGenerator::lineThroughArc()
{
    GeometryGenerator g;
    g.setShapes({line(-10, 3, 10, 3), arc(0, 90, 5)}, 0, false);
    int lines = 0, arcs = 0;
    for (const QSharedPointer<Segment> &s : g.segments)
        (s->type == Segment::Line ? lines : arcs)++;
    QCOMPARE(lines, 2);
    QCOMPARE(arcs, 2);
    const QList<double> spans = arcSpans(g);
    const double crossing = std::atan2(3.0, 4.0) * 180 / M_PI;
    QVERIFY(std::abs(spans[0] - crossing) < 1e-6 && std::abs(spans[1] - (90 - crossing)) < 1e-6);
    bool found = false;
    for (const GeometryNode &n : g.nodes)
        found |= !n.removed && std::abs(n.point.x() - 4) < 1e-9 && std::abs(n.point.y() - 3) < 1e-9;
    QVERIFY(found);
    for (const GeometryNode &n : g.nodes)
        if (!n.removed)
            QVERIFY(std::abs(PolarPoint(n.point).angle - 45) > 1e-6);
    verifyConsistent(g);
}

void TestGeometryGenerator::overlappingShapes()
{
    // Collinear overlapping lines become one run of segments without overlap.
    GeometryGenerator g;
    g.setShapes({line(0, 0, 4, 0), line(2, 0, 6, 0)}, 0, false);
    QCOMPARE(g.segments.size(), 1);
    QCOMPARE(liveNodes(g), 2);
    // Overlapping arcs of one circle, too.
    g.setShapes({arc(0, 60, 10), arc(30, 80, 10)}, 0, false);
    double total = 0;
    for (double s : arcSpans(g))
        total += s;
    QVERIFY(std::abs(total - 80) < 1e-6);
    verifyConsistent(g);
}

void TestGeometryGenerator::overlapsGiveTheCarefulRegions_data()
{
    QTest::addColumn<JsShapePtrList>("careful");
    QTest::addColumn<JsShapePtrList>("overlapping");
    const JsShapePtrList sides = {line(10, 0, 10, 10), line(10, 10, 0, 10), line(0, 10, 0, 0)};
    const JsShapePtrList cross = {line(5, -1, 5, 0), line(3, 0, 3, 10)};
    JsShapePtrList shifted = JsShapePtrList(sides + cross);
    for (int i = 0; i <= 200; ++i)
        shifted << line(0.02 * i, 0, 0.02 * i + 6, 0);
    const JsShapePtrList square = JsShapePtrList{line(0, 0, 10, 0)} + sides + cross;
    QTest::newRow("a side drawn three times along itself")
        << square << JsShapePtrList(JsShapePtrList{line(0, 0, 6, 0), line(8, 0, 2, 0), line(4, 0, 10, 0)} + sides + cross);
    QTest::newRow("a side drawn 201 times shifted along") << square << shifted;
    QTest::newRow("a circle drawn twice, turned") << JsShapePtrList{arc(0, 360, 5), line(-5, 0, 5, 0)}
                                                  << JsShapePtrList{arc(0, 360, 5), line(-5, 0, 5, 0), arc(30, 390, 5)};
    JsShapePtrList arcs = {line(-6, 0, 6, 0)};
    for (int k = 0; k < 10; ++k)
        arcs << arc(36.0 * k, 36.0 * k + 100, 5);
    QTest::newRow("a circle of ten arcs over each other") << JsShapePtrList{arc(0, 360, 5), line(-6, 0, 6, 0)} << arcs;
    QTest::newRow("a circle and one arc along it, apart")
        << JsShapePtrList{arc(0, 360, 5), arc(10, 80, 5.5), line(-6, 0, 6, 0)}
        << JsShapePtrList{arc(0, 360, 5), arc(10, 80, 5.5), arc(10, 80, 5.5), line(-6, 0, 6, 0), line(-6, 0, 0, 0)};
}

// Lines drawn along one another and arcs over each other on one circle give
// the regions the same drawing made with care, each stretch drawn once, gives.
void TestGeometryGenerator::overlapsGiveTheCarefulRegions()
{
    QFETCH(JsShapePtrList, careful);
    QFETCH(JsShapePtrList, overlapping);
    // Areas (of the regions' polygons, which follow the arcs within the
    // chord sag), outside ones negative.
    auto regions = [](const JsShapePtrList &shapes) {
        GeometryGenerator g;
        const GeometryData data = g.generate(shapes, 0, false, false);
        QVector<double> areas;
        for (const QSharedPointer<Subdomain> &region : data.subdomains)
            areas << (region->isOuterContour() ? -region->area() : region->area());
        std::sort(areas.begin(), areas.end());
        return areas;
    };
    const QVector<double> expected = regions(careful), actual = regions(overlapping);
    QVERIFY(expected.size() > 1);
    QCOMPARE(actual.size(), expected.size());
    for (int i = 0; i < actual.size(); ++i)
        QVERIFY2(std::abs(actual[i] - expected[i]) <= 1e-6 * std::abs(expected[i]),
                 qPrintable(QStringLiteral("%1 against %2").arg(actual[i], 0, 'g', 12).arg(expected[i], 0, 'g', 12)));
}

void TestGeometryGenerator::lensKeepsBothArcs()
{
    // Two arcs through the same two points, bulging to opposite sides, with the
    // same sagitta: both stay.
    const double r = 10, half = 30;
    const QPointF up(0, -r * std::cos(half * M_PI / 180)), down(0, r * std::cos(half * M_PI / 180));
    GeometryGenerator g;
    g.setShapes({arc(90 - half, 90 + half, r, up), arc(270 - half, 270 + half, r, down)}, 0, false);
    QCOMPARE(g.segments.size(), 2);
    QCOMPARE(liveNodes(g), 2);
}

void TestGeometryGenerator::snapNodesToBorders()
{
    GeometryGenerator g;
    const PolarPoint offRay(50, 44.9999);
    GeometryData data = g.generateSegments({line(0, 0, offRay.toPoint().x(), offRay.toPoint().y()),
                                            arc(0, 44.9999, 50)},
                                           0.001);
    data.snapNodesToSectorBorders(0, 45);
    for (const GeometryNode &n : data.nodes) {
        if (n.removed || n.point.isNull())
            continue;
        const double a = PolarPoint(n.point).angle;
        QVERIFY2(std::abs(a) < 1e-9 || std::abs(a - 45) < 1e-9, qPrintable(QString::number(a, 'g', 12)));
    }
    bool origin = false;
    for (const GeometryNode &n : data.nodes)
        origin |= n.point == QPointF(0, 0);
    QVERIFY(origin);
    int arcs = 0;
    for (const QSharedPointer<Segment> &s : data.segments)
        if (s->type == Segment::Arc) {
            const ArcSegment &a = static_cast<const ArcSegment &>(*s);
            QVERIFY(a.angle1 == 45.0 || a.angle0 == 45.0);
            ++arcs;
        }
    QCOMPARE(arcs, 1);
}

void TestGeometryGenerator::generateSegmentsOnly()
{
    GeometryGenerator g;
    const GeometryData data = g.generateSegments({line(0, 0, 1, 0), line(1, 0, 1, 1), line(1, 1, 0, 0)}, 0);
    QCOMPARE(data.segments.size(), 3);
    QVERIFY(data.subdomains.isEmpty() && data.freeSegments.isEmpty() && data.freeNodes.isEmpty());
    QCOMPARE(data.segmentShapes().size(), 3);
}

void TestGeometryGenerator::nearlyCoincidentShapes_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<double>("offset");
    QTest::addColumn<bool>("fan");
    QTest::addColumn<bool>("linesAlong");
    QTest::newRow("4 half circles 0.1 apart") << 4 << 0.1 << false << false;
    QTest::newRow("4 half circles 1e-9 apart") << 4 << 1e-9 << false << false;
    QTest::newRow("4 half circles 1e-4 apart") << 4 << 1e-4 << false << false;
    QTest::newRow("4 half circles 1 apart") << 4 << 1.0 << false << false;
    QTest::newRow("10 half circles 0.1 apart") << 10 << 0.1 << false << false;
    QTest::newRow("4 half circles 0.1 apart, lines along") << 4 << 0.1 << false << true;
    QTest::newRow("fan of 100, 0.1 apart") << 100 << 0.1 << true << false;
    QTest::newRow("fan of 1000, 1e-6 apart, lines along") << 1000 << 1e-6 << true << true;
    QTest::newRow("fan of 300, 0.01 apart") << 300 << 0.01 << true << false;
}

// Arcs and lines lying nearly upon each other, where every node lies on
// several of them: each node splits each segment at most once, and the
// drawing becomes a graph.
void TestGeometryGenerator::nearlyCoincidentShapes()
{
    QFETCH(int, count);
    QFETCH(double, offset);
    QFETCH(bool, fan);
    QFETCH(bool, linesAlong);
    const JsShapePtrList shapes = nearlyCoincidentArcs(count, offset, fan, linesAlong);
    // The drawing's own segments: lines, and arcs cut into sub-arcs.
    GeometryGenerator g;
    qint64 rawSegments = 0;
    for (const JsShapePtr &shape : shapes) {
        if (shape->type() != JsShape::Arc) {
            ++rawSegments;
            continue;
        }
        const JsArc &a = static_cast<const JsArc &>(*shape);
        g.segments.clear();
        g.addArc(a.angle1(), a.angle2(), a.radius(), a.center());
        rawSegments += g.segments.size();
    }
    g.setShapes(shapes, 0, false);
    QVERIFY2(g.refusal.isEmpty(), qPrintable(g.refusal));
    QVERIFY(!g.segments.isEmpty());
    verifyConsistent(g);
    QVERIFY2(g.insertedPieces() <= liveNodes(g) * rawSegments,
             qPrintable(QStringLiteral("%1 pieces for %2 nodes and %3 segments")
                            .arg(g.insertedPieces())
                            .arg(liveNodes(g))
                            .arg(rawSegments)));
}

// A drawing that would split into more pieces than allowed is refused, with
// the place where it happened; it leaves no graph and no regions.
void TestGeometryGenerator::tooManyPiecesRefused()
{
    JsShapePtrList grid;
    for (int i = 0; i <= 10; ++i)
        grid << line(i, 0, i, 10) << line(0, i, 10, i);
    GeometryGenerator g;
    g.maxPieces = 50;
    LogCapture log;
    const GeometryData data = g.generate(grid, 0, true, false);
    QVERIFY(g.refusal.contains(QLatin1String("more than 50 pieces")));
    QVERIFY2(g.refusal.contains(QRegularExpression(QStringLiteral("near \\([0-9.]+, [0-9.]+\\)"))),
             qPrintable(g.refusal));
    QCOMPARE(g.insertedPieces(), 51);
    QVERIFY(data.segments.isEmpty() && data.nodes.isEmpty() && data.subdomains.isEmpty());
    QVERIFY(log.messages(QtCriticalMsg).join(QLatin1Char('\n')).contains(g.refusal));
    // Without the limit, the same generator builds the grid's 100 squares.
    g.maxPieces = 0;
    QCOMPARE(g.generate(grid, 0, true, false).subdomains.size(), 101);
    QVERIFY(g.refusal.isEmpty());
}

void TestGeometryGenerator::cancelStopsTheWork_data()
{
    QTest::addColumn<int>("cancelAt"); // the check that answers true
    QTest::newRow("first check") << 1;
    QTest::newRow("midway") << 20;
}

// Once the cancel check answers true, the generation neither asks again nor
// inserts another piece, and leaves nothing.
void TestGeometryGenerator::cancelStopsTheWork()
{
    QFETCH(int, cancelAt);
    const JsShapePtrList grid = squares30();
    GeometryGenerator g;
    int checks = 0;
    qint64 piecesAtCancel = -1;
    g.setCancelCheck([&] {
        if (++checks < cancelAt)
            return false;
        piecesAtCancel = g.insertedPieces();
        return true;
    });
    const GeometryData data = g.generate(grid, 0, true, false);
    QVERIFY(g.wasCancelled());
    QCOMPARE(checks, cancelAt);
    QCOMPARE(g.insertedPieces(), piecesAtCancel);
    QVERIFY(data.segments.isEmpty() && data.subdomains.isEmpty());
    QVERIFY(g.refusal.isEmpty());
    // Unless cancelled, it builds the grid to the end, asking all the way.
    g.setCancelCheck([&] { return ++checks < 0; });
    checks = 0;
    QCOMPARE(g.generate(grid, 0, true, false).subdomains.size(), 901);
    QVERIFY(!g.wasCancelled());
    QVERIFY(checks > cancelAt);
}

void TestGeometryGenerator::longSegmentsWork_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("count");
    QTest::newRow("horizontal lines") << int(LongSegments::Horizontal) << 400;
    QTest::newRow("diagonal hatch") << int(LongSegments::Diagonal) << 400;
    QTest::newRow("cross-hatch") << int(LongSegments::CrossHatch) << 200;
    QTest::newRow("grid") << int(LongSegments::Grid) << 100;
    QTest::newRow("tangents of a circle") << int(LongSegments::Tangents) << 60;
    QTest::newRow("one line shifted along") << int(LongSegments::Shifted) << 1000;
}

// Long lines lying close together, crossing or not: the nodes and segments
// the build looks at grow with the segments of the graph it makes (the
// drawing's and those its crossings add) times their logarithm, not with the
// square of the drawing's.
void TestGeometryGenerator::longSegmentsWork()
{
    QFETCH(int, kind);
    QFETCH(int, count);
    const JsShapePtrList shapes = LongSegments::drawing(LongSegments::Kind(kind), count);
    GeometryGenerator g;
    g.setShapes(shapes, 0, false);
    QVERIFY2(g.refusal.isEmpty(), qPrintable(g.refusal));
    verifyConsistent(g);
    const double size = shapes.size() + g.segments.size();
    const double bound = 16 * size * std::log2(size);
    QVERIFY2(g.candidatePairs() <= bound, qPrintable(QStringLiteral("%1 candidates for %2 shapes and %3 segments")
                                                         .arg(g.candidatePairs())
                                                         .arg(shapes.size())
                                                         .arg(g.segments.size())));
}

void TestGeometryGenerator::fanCrossingChecks_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<double>("offset");
    QTest::addColumn<bool>("linesAlong");
    QTest::newRow("100 arcs 0.01 apart") << 100 << 0.01 << false;
    QTest::newRow("1000 arcs 0.01 apart") << 1000 << 0.01 << false;
    QTest::newRow("300 arcs 0.1 apart, lines along") << 300 << 0.1 << true;
}

// A fan of arcs through two common points, nearly tangent where they meet:
// each arc meets every other at the common nodes only, and the pairs the
// build searches for crossings precisely grow with the arcs times their
// logarithm, not with the pairs of arcs.
void TestGeometryGenerator::fanCrossingChecks()
{
    QFETCH(int, count);
    QFETCH(double, offset);
    QFETCH(bool, linesAlong);
    const JsShapePtrList shapes = nearlyCoincidentArcs(count, offset, true, linesAlong);
    GeometryGenerator g;
    g.setShapes(shapes, 0, false);
    QVERIFY2(g.refusal.isEmpty(), qPrintable(g.refusal));
    verifyConsistent(g);
    // Both common points are nodes, each with an end of every arc.
    for (const QPointF &common : {QPointF(-50, 0), QPointF(50, 0)}) {
        int node = -1;
        for (int i = 0; i < g.nodes.size(); ++i)
            if (!g.nodes[i].removed && QLineF(g.nodes[i].point, common).length() < 1e-6)
                node = i;
        QVERIFY(node >= 0);
            QVERIFY(g.segmentsAtNode(node).size() >= count);
    }
    const double bound = 4 * shapes.size() * std::log2(double(shapes.size()));
    QVERIFY2(g.crossingChecks() <= bound, qPrintable(QStringLiteral("%1 crossing searches for %2 shapes")
                                                         .arg(g.crossingChecks())
                                                         .arg(shapes.size())));
}

// The thousand thin crescents of a fan of arcs: the region search makes no
// region's point index (each thousands of band entries) until a point is
// asked of that region; threads asking one region at once make its index
// once, and each answers as the region's path does.
void TestGeometryGenerator::regionIndexesMadeWhenAsked()
{
    GeometryGenerator g;
    const quint64 before = PointInPathIndex::builtCount();
    const GeometryData data = g.generate(LongSegments::drawing(LongSegments::Fan, 100), 0, false, false);
    QCOMPARE(data.subdomains.size(), 100);
    QCOMPARE(PointInPathIndex::builtCount(), before);

    QSharedPointer<Subdomain> region;
    for (const QSharedPointer<Subdomain> &s : data.subdomains)
        if (!s->isOuterContour() && !region)
            region = s;
    QVERIFY(region);
    // Points beside the region's boundary, on both sides, and across its bounds.
    QVector<QPointF> points;
    for (const QSharedPointer<Segment> &s : region->segments()) {
        const QPair<QPointF, QPointF> probes = probePointsBesideSegment(s, data.nodes, data.tolerance);
        points << probes.first << probes.second;
    }
    const QRectF bounds = region->path().boundingRect();
    for (int i = 0; i <= 100; ++i)
        points << QPointF(bounds.left() + bounds.width() * i / 100, bounds.center().y());
    QVector<bool> expected;
    for (const QPointF &p : qAsConst(points))
        expected << region->path().contains(p);
    QVERIFY(expected.contains(true) && expected.contains(false));

    std::atomic<int> wrong {0};
    std::vector<std::thread> askers;
    for (int t = 0; t < 8; ++t)
        askers.emplace_back([&] {
            for (int i = 0; i < points.size(); ++i)
                if (region->contains(points[i]) != expected[i])
                    ++wrong;
        });
    for (std::thread &t : askers)
        t.join();
    QCOMPARE(wrong.load(), 0);
    QCOMPARE(PointInPathIndex::builtCount(), before + 1);
}

// The thin-place search, the first step of the build, asks the cancel check
// too: cancelled at once, it looks at no pair of points.
void TestGeometryGenerator::cancelStopsTheThinPlaceSearch()
{
    const JsShapePtrList grid = squares30();
    GeometryGenerator g;
    g.setCancelCheck([] { return true; });
    g.setShapes(grid, 0, false);
    QVERIFY(g.wasCancelled());
    QCOMPARE(g.candidatePairs(), qint64(0));
    QVERIFY(g.thinPlaces.isEmpty() && g.segments.isEmpty());
}

// The hole resolution after the region search asks the cancel check as well:
// a check that first answers true after every check the build and the region
// search asked stops the generation there, and it leaves no regions.
void TestGeometryGenerator::cancelStopsTheHoleResolution()
{
    const JsShapePtrList grid = squares30();
    GeometryGenerator g;
    int checks = 0;
    g.setCancelCheck([&] { return ++checks < 0; });
    QCOMPARE(g.generate(grid, 0, false, false).subdomains.size(), 901);
    const int beforeHoles = checks;
    checks = 0;
    g.setCancelCheck([&] { return ++checks > beforeHoles; });
    const GeometryData data = g.generate(grid, 0, true, false);
    QCOMPARE(checks, beforeHoles + 1);
    QVERIFY(g.wasCancelled());
    QVERIFY(data.subdomains.isEmpty() && data.segments.isEmpty());
}

void TestGeometryGenerator::simpleContoursNeedNoSimplification_data()
{
    QTest::addColumn<JsShapePtrList>("shapes");
    QTest::addColumn<int>("simplified");
    // A hundred thin crescents, each a simple polygon of hundreds of points.
    QTest::newRow("fan of 100 arcs") << LongSegments::drawing(LongSegments::Fan, 100) << 1;
    // The rectangle's contour runs straight on through the square's corners:
    // the simplification leaves those points out.
    QTest::newRow("square on a rectangle")
        << JsShapePtrList{line(0, 0, 3, 0), line(3, 0, 3, 1), line(3, 1, 0, 1), line(0, 1, 0, 0), line(1, 1, 1, 2),
                          line(1, 2, 2, 2), line(2, 2, 2, 1)}
        << 2;
}

// The region search gives a simple contour the path that QPainterPath::simplified()
// makes of its points, but makes it without the simplification where it
// would give the polygon back unchanged.
void TestGeometryGenerator::simpleContoursNeedNoSimplification()
{
    QFETCH(JsShapePtrList, shapes);
    QFETCH(int, simplified);
    GeometryGenerator g;
    const qint64 before = g.pathSimplifications();
    const GeometryData data = g.generate(shapes, 0, false, false);
    QVERIFY(!data.subdomains.isEmpty());
    for (const QSharedPointer<Subdomain> &region : data.subdomains) {
        const QList<QPointF> points = g.contourPoints(region->segments());
        QPainterPath through;
        through.setFillRule(Qt::OddEvenFill);
        through.moveTo(points.first());
        for (const QPointF &p : points)
            through.lineTo(p);
        const QPainterPath expected = through.simplified();
        const QPainterPath path = region->shape();
        QCOMPARE(path.fillRule(), expected.fillRule());
        QCOMPARE(path.elementCount(), expected.elementCount());
        for (int i = 0; i < path.elementCount(); ++i) {
            QCOMPARE(path.elementAt(i).type, expected.elementAt(i).type);
            QCOMPARE(path.elementAt(i).x, expected.elementAt(i).x);
            QCOMPARE(path.elementAt(i).y, expected.elementAt(i).y);
        }
    }
    QCOMPARE(g.pathSimplifications() - before, qint64(simplified));
}

// A drawing of hundreds of empty arcs logs one warning for each generation,
// with their number, not one for each arc.
void TestGeometryGenerator::emptyArcsToldOnce()
{
    JsShapePtrList shapes;
    for (int i = 0; i < 500; ++i)
        shapes << arc(0, 30, 0, QPointF(i, 0));
    shapes << line(0, 1, 10, 1);
    GeometryGenerator g;
    LogCapture log;
    g.setShapes(shapes, 0, false);
    QCOMPARE(g.segments.size(), 1);
    const QStringList once{QStringLiteral("Ignore empty arc by (node0 == node1), 500 arcs")};
    QCOMPARE(log.messages(QtWarningMsg), once);
    log.clear();
    g.generate(shapes, 0, true, false);
    QCOMPARE(log.messages(QtWarningMsg), once);
}

void TestGeometryGenerator::crescentsNeedNoSweep_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("maxSweeps");
    QTest::newRow("100 arcs") << 100 << 0;
    // Where two arcs nearly meet along the way, the rounded angles may not
    // tell on which edge of the other way a point lies: a few are swept.
    QTest::newRow("1000 arcs") << 1000 << 100;
}

// The crescents of a fan of arcs are simple, as seen from the centre of one
// of their arcs, without a sweep over their edges.
void TestGeometryGenerator::crescentsNeedNoSweep()
{
    QFETCH(int, count);
    QFETCH(int, maxSweeps);
    GeometryGenerator g;
    LogCapture log;
    const GeometryData data = g.generate(LongSegments::drawing(LongSegments::Fan, count), 0, false, false);
    QCOMPARE(data.subdomains.size(), count);
    QVERIFY(!log.contains(QtCriticalMsg, QStringLiteral("not simple")));
    QVERIFY2(g.simplicitySweeps() <= maxSweeps, qPrintable(QString::number(g.simplicitySweeps())));
}

QTEST_MAIN(TestGeometryGenerator)
#include "tst_geometrygenerator.moc"
