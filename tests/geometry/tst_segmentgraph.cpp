/*
 * Checks the plane-graph part of GeometryGenerator, where nodes are points and segments refer to
 * them by index, on small hand-made drawings. The tests write nodes, segments, tolerance and
 * walkSide straight into a generator and then call single steps: near-point tests, contour points,
 * turning, texts and walks. Each test makes its own data, so none depends on what another left
 * behind. Because segments hold only indices, the order of the node list and of the segment list
 * is part of every expected result.
 */
#include "geometry/arcsegment.h"
#include "geometry/geometrygenerator.h"
#include "geometry/geometryutils.h"
#include "geometry/linesegment.h"
#include "geometry/segmentsides.h"

#include <QtTest>

#include <cmath>

namespace {
QSharedPointer<Segment> lineSegment(qint64 a, qint64 b)
{
    return QSharedPointer<Segment>(new LineSegment(a, b));
}

// A generator holding a square 0-1-2-3 (side 2) without a build.
void square(GeometryGenerator &g)
{
    g.tolerance = 0.001;
    g.nodes = {GeometryNode(QPointF(0, 0)), GeometryNode(QPointF(2, 0)), GeometryNode(QPointF(2, 2)),
               GeometryNode(QPointF(0, 2))};
    // Segment i starts at node i and the sides run counter-clockwise. The tests address sides by
    // these indices, and a diagonal appended later becomes segment 4.
    g.segments = {lineSegment(0, 1), lineSegment(1, 2), lineSegment(2, 3), lineSegment(3, 0)};
}
} // namespace

class TestSegmentGraph : public QObject
{
    Q_OBJECT

private slots:
    void sameNode();
    void pointOnLine();
    void pointOnArc();
    void arcMeasures();
    void segmentsAtNode();
    void directions();
    void contourPoints();
    void orientation();
    void simplicityOfConvexContours_data();
    void simplicityOfConvexContours();
    void texts();
    void branchChoice();
    void walks();
    void probePoints();
};

// Two nodes are the same up to twice the tolerance: with 0.01 the limit is 0.02, so 0.019 passes
// and 0.021 fails. A tolerance of zero still has to accept equal points, while a gap of 1e-12
// already separates them.
void TestSegmentGraph::sameNode()
{
    GeometryGenerator g;
    g.tolerance = 0.01;
    QVERIFY(g.isSameNode(GeometryNode(QPointF(0, 0)), GeometryNode(QPointF(0.019, 0))));
    QVERIFY(!g.isSameNode(GeometryNode(QPointF(0, 0)), GeometryNode(QPointF(0.021, 0))));
    g.tolerance = 0;
    QVERIFY(g.isSameNode(GeometryNode(QPointF(1, 1)), GeometryNode(QPointF(1, 1))));
    QVERIFY(!g.isSameNode(GeometryNode(QPointF(1, 1)), GeometryNode(QPointF(1, 1 + 1e-12))));
}

void TestSegmentGraph::pointOnLine()
{
    GeometryGenerator g;
    g.tolerance = 0.01;
    g.nodes = {GeometryNode(QPointF(0, 0)), GeometryNode(QPointF(10, 0))};
    const LineSegment line(0, 1);
    // Within 2t of the line and inside its box grown by t.
    QVERIFY(g.isPointOnLine(GeometryNode(QPointF(5, 0.009)), line));
    // The distance 0.011 is under 2t = 0.02, but the box of a horizontal line has no height of its
    // own, so growing it by t = 0.01 cuts the point off.
    QVERIFY(!g.isPointOnLine(GeometryNode(QPointF(5, 0.011)), line));
    // The line names node 1 by index, so moving the node tilts the line without making a new one.
    // The middle of a diagonal is far from the sides of its box, which leaves only the distance
    // limit: 0.0135 * sqrt(2) = 0.0191 is inside 0.02, 0.0145 * sqrt(2) = 0.0205 is not.
    g.nodes[1].point = QPointF(10, 10);
    QVERIFY(g.isPointOnLine(GeometryNode(QPointF(5 - 0.0135, 5 + 0.0135)), line));
    QVERIFY(!g.isPointOnLine(GeometryNode(QPointF(5 - 0.0145, 5 + 0.0145)), line));
    g.nodes[1].point = QPointF(10, 0);
    // 1.5 t beyond the end on the extension: outside the box.
    QVERIFY(!g.isPointOnLine(GeometryNode(QPointF(10.015, 0)), line));
}

// The same two angles describe complementary arcs: counter-clockwise from 350 to 10 covers 20
// degrees through 0, clockwise covers the other 340 through 180. A point on the circle therefore
// belongs to one or the other depending on the direction flag.
void TestSegmentGraph::pointOnArc()
{
    GeometryGenerator g;
    g.tolerance = 0.001;
    const ArcSegment ccw(0, 1, QPointF(), 1, 350, 10, true);
    QVERIFY(g.isPointOnArc(GeometryNode(QPointF(1, 0)), ccw));
    QVERIFY(g.isPointOnArc(GeometryNode(QPointF(std::cos(355 * M_PI / 180), std::sin(355 * M_PI / 180))), ccw));
    QVERIFY(!g.isPointOnArc(GeometryNode(QPointF(-1, 0)), ccw));
    const ArcSegment cw(0, 1, QPointF(), 1, 350, 10, false);
    QVERIFY(g.isPointOnArc(GeometryNode(QPointF(-1, 0)), cw));
    QVERIFY(!g.isPointOnArc(GeometryNode(QPointF(1, 0)), cw));
    // At the end angle, within 2t of the circle.
    QVERIFY(g.isPointOnArc(GeometryNode(QPointF(std::cos(10 * M_PI / 180), std::sin(10 * M_PI / 180)) * 1.0015),
                           ccw));
    // The radius is off by 0.003, more than 2t = 0.002, whereas the 0.0015 of the point before is
    // accepted.
    QVERIFY(!g.isPointOnArc(GeometryNode(QPointF(1.003, 0)), ccw));
}

// The span is signed by direction while the length is not: 350 to 10 gives 20 counter-clockwise
// and -340 clockwise, and with radius 2 the latter is 340 * 2 * pi / 180, about 11.87, long. Equal
// angles mean an empty arc, not a full circle.
void TestSegmentGraph::arcMeasures()
{
    ArcSegment a(0, 1, QPointF(), 2, 350, 10, true);
    QCOMPARE(a.spanAngle(), 20.0);
    a.ccw = false;
    QCOMPARE(a.spanAngle(), -340.0);
    QCOMPARE(a.length(), 340 * 2 * M_PI / 180);
    ArcSegment b(0, 1, QPointF(), 2, 30, 30, true);
    QCOMPARE(b.spanAngle(), 0.0);
    QCOMPARE(b.length(), 0.0);
    ArcSegment c(0, 1, QPointF(1, 1), 3, 20, 80, true);
    const ArcSegment original = c;
    // Reversing exchanges the end nodes and changes the sign of the span, so the same curve is run
    // the other way; a second reversal must restore every value exactly.
    c.reverse();
    QCOMPARE(c.spanAngle(), -original.spanAngle());
    QCOMPARE(c.node0, qint64(1));
    c.reverse();
    QCOMPARE(c.angle0, original.angle0);
    QCOMPARE(c.angle1, original.angle1);
    QCOMPARE(c.ccw, original.ccw);
    QCOMPARE(c.node0, original.node0);
    QScopedPointer<Segment> copy(c.clone());
    QCOMPARE(static_cast<ArcSegment &>(*copy).radius, 3.0);
    // A segment of almost no length counts as its first end: from (1, 1) to (4, 5) is 3² + 4² =
    // 25. Measuring to the second end would give about 0.000014 less, which QCOMPARE does not
    // accept as equal.
    QCOMPARE(squaredDistanceToSegment(1, 1, 1 + 1e-6, 1 + 1e-6, 4, 5), 25.0);
}

// Indices come back in ascending order, whichever end of the segment touches the node, and a node
// that no segment uses gives an empty list.
void TestSegmentGraph::segmentsAtNode()
{
    GeometryGenerator g;
    square(g);
    QCOMPARE(g.segmentsAtNode(0), (QList<int>{0, 3}));
    QCOMPARE(g.segmentsAtNode(2), (QList<int>{1, 2}));
    QVERIFY(g.segmentsAtNode(7).isEmpty());
    // A changed list is seen at once.
    g.segments.append(lineSegment(0, 2));
    QCOMPARE(g.segmentsAtNode(0), (QList<int>{0, 3, 4}));
}

// The direction of an arc at a node runs from the node to a point 3 degrees further into the arc
// as seen from its centre, here the origin: 3 degrees from the start of a 0 to 90 arc, 87 from its
// end. A line simply points to its other end.
void TestSegmentGraph::directions()
{
    GeometryGenerator g;
    g.nodes = {GeometryNode(QPointF(1, 0)), GeometryNode(QPointF(0, 1))};
    const QSharedPointer<Segment> arc(new ArcSegment(0, 1, QPointF(), 1, 0, 90, true));
    QLineF d = g.directionAtNode(arc, 0);
    QCOMPARE(d.p1(), QPointF(1, 0));
    QVERIFY(std::abs(lineAngle(QLineF(QPointF(), d.p2())) - 3) < 1e-9);
    d = g.directionAtNode(arc, 1);
    QVERIFY(std::abs(lineAngle(QLineF(QPointF(), d.p2())) - 87) < 1e-9);
    const QSharedPointer<Segment> line = lineSegment(0, 1);
    QCOMPARE(g.directionAtNode(line, 1), QLineF(QPointF(0, 1), QPointF(1, 0)));
}

void TestSegmentGraph::contourPoints()
{
    GeometryGenerator g;
    g.nodes = {GeometryNode(QPointF(10, 0)), GeometryNode(QPointF(0, 10)), GeometryNode(QPointF(0, 0))};
    const SegmentList sector{QSharedPointer<Segment>(new ArcSegment(0, 1, QPointF(), 10, 0, 90, true)),
                             lineSegment(1, 2), lineSegment(2, 0)};
    const QList<QPointF> points = g.contourPoints(sector);
    // The arc gives 176 points, the lines one each, the closing point is dropped.
    QCOMPARE(points.size(), 1 + 176 + 1 + 1 - 1);
    QCOMPARE(points.first(), QPointF(10, 0));
    const QPainterPath path = g.contourPath(sector);
    // The quarter disc has the area 25 * pi, about 78.54. Cutting the arc into 176 equal chords
    // loses about 0.001 of it, inside the limit of 0.002.
    QVERIFY(std::abs(pathArea(path) - 25 * M_PI) < 1e-4 * 20);
    QCOMPARE(path.fillRule(), Qt::OddEvenFill);
    QVERIFY(g.contourPath(SegmentList()).isEmpty());
    // A tiny arc gives only its end point.
    g.nodes = {GeometryNode(QPointF(1, 0)), GeometryNode(QPointF(std::cos(1e-4), std::sin(1e-4)))};
    // A lone arc does not close, so no closing point is dropped and both its start and its end
    // remain.
    QCOMPARE(g.contourPoints({QSharedPointer<Segment>(new ArcSegment(0, 1, QPointF(), 1, 0, 1e-4 * 180 / M_PI))})
                 .size(),
             2);
}

void TestSegmentGraph::orientation()
{
    GeometryGenerator g;
    square(g);
    const SegmentList ccw = g.orientCounterClockwise(g.segments);
    QVERIFY(ccw.isSameSequence(g.segments));
    // Pointers are compared here: even a contour that already runs the right way is returned as
    // copies, so a caller may change the result without changing the generator's segments.
    QVERIFY(ccw[0] != g.segments[0]);
    const SegmentList cw = g.orientClockwise(g.segments);
    QVERIFY(cw.isClosed());
    // Turning reverses the order of the list as well as each segment, so the last side, 3 -> 0,
    // comes first as 0 -> 3.
    QCOMPARE(cw.shortText(), QStringLiteral("L[0 - 3], L[3 - 2], L[2 - 1], L[1 - 0]"));
    // The caller's segments are not touched.
    QCOMPARE(g.segments[0]->node0, qint64(0));
    // A contour that touches itself at a node is turned all the same, silently.
    GeometryGenerator touching;
    // Two triangles meet only at node 0. Each runs clockwise with an area of 0.5, so the signed
    // area is -1 before turning and 1 after it.
    touching.nodes = {GeometryNode(QPointF(0, 0)), GeometryNode(QPointF(1, 0)), GeometryNode(QPointF(0, 1)),
                      GeometryNode(QPointF(-1, 0)), GeometryNode(QPointF(0, -1))};
    const SegmentList clockwise{lineSegment(0, 2), lineSegment(2, 1), lineSegment(1, 0),
                                lineSegment(0, 4), lineSegment(4, 3), lineSegment(3, 0)};
    const SegmentList turned = touching.orientCounterClockwise(clockwise);
    QCOMPARE(turned.shortText(), QStringLiteral("L[0 - 3], L[3 - 4], L[4 - 0], L[0 - 1], L[1 - 2], L[2 - 0]"));
    QVERIFY(signedPolygonArea(touching.contourPoints(turned).toVector()) > 0);
    // A bow tie (its sides cross) is reported.
    g.nodes[2].point = QPointF(0, 2);
    // With nodes 2 and 3 exchanged, the sides 1 -> 2 and 3 -> 0 cross at (1, 1).
    g.nodes[3].point = QPointF(2, 2);
    // The expected message is announced before the call that prints it; the test fails if it never
    // comes.
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^Error: polygon is not simple:"));
    g.orientCounterClockwise(g.segments);
}

// The sweeps column is the number of edge sweeps the generator may need to judge the contour. Rows
// with arcs must use the radius 0.5, because the test builds their arcs with that radius about the
// origin.
void TestSegmentGraph::simplicityOfConvexContours_data()
{
    QTest::addColumn<QList<QPointF>>("corners");
    QTest::addColumn<bool>("arcs");
    QTest::addColumn<int>("sweeps");
    QTest::addColumn<bool>("simple");
    // Takes every step-th of count equally spaced points. With 5 and 2 the corners lie at 0, 144,
    // 288, 72 and 216 degrees, so the contour turns 5 * 144 = 720 degrees in all, against 360 for
    // a convex one.
    const auto onCircle = [](int count, int step, double radius) {
        QList<QPointF> points;
        for (int i = 0; i < count; ++i)
            points << QPointF(radius * std::cos(2 * M_PI * i * step / count), radius * std::sin(2 * M_PI * i * step / count));
        return points;
    };
    // Convex contours are simple without a sweep over their edges.
    QTest::newRow("hexagon") << onCircle(6, 1, 3.0) << false << 0 << true;
    QTest::newRow("circle of eight arcs") << onCircle(8, 1, 0.5) << true << 0 << true;
    // The height is a millionth of the base, yet every corner still turns left, so no sweep is
    // needed.
    QTest::newRow("thin triangle") << QList<QPointF>{{0, 0}, {1000, 0}, {0, 1e-3}} << false << 0 << true;
    // Anything else is swept.
    QTest::newRow("square with a flat corner") << QList<QPointF>{{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}} << false << 1 << true;
    // The corner at (1, 1) turns right, so the contour is not convex although it is simple.
    QTest::newRow("L") << QList<QPointF>{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}} << false << 1 << true;
    QTest::newRow("bow tie") << QList<QPointF>{{0, 0}, {2, 0}, {0, 2}, {2, 2}} << false << 1 << false;
    // Every turn to the left, but twice round.
    QTest::newRow("pentagram") << onCircle(5, 2, 1.0) << false << 1 << false;
    // Seen from the arcs' centre, twice round: no crescent.
    QTest::newRow("pentagram of arcs") << onCircle(5, 2, 0.5) << true << 1 << false;
}

void TestSegmentGraph::simplicityOfConvexContours()
{
    QFETCH(QList<QPointF>, corners);
    QFETCH(bool, arcs);
    QFETCH(int, sweeps);
    QFETCH(bool, simple);
    GeometryGenerator g;
    SegmentList contour;
    for (int i = 0; i < corners.size(); ++i) {
        g.nodes.append(GeometryNode(corners[i]));
        // The last corner joins back to the first, which closes the contour.
        const int next = (i + 1) % corners.size();
        if (!arcs) {
            contour << lineSegment(i, next);
            continue;
        }
        // atan2 jumps from 180 to -180 degrees, but the counter-clockwise flag makes up for it:
        // from 180 to -135 is still an arc of 45 degrees.
        const double a0 = std::atan2(corners[i].y(), corners[i].x()) * 180 / M_PI;
        const double a1 = std::atan2(corners[next].y(), corners[next].x()) * 180 / M_PI;
        contour << QSharedPointer<Segment>(new ArcSegment(i, next, QPointF(0, 0), 0.5, a0, a1, true));
    }
    // Only rows that are not simple announce the message, since an announced message that does not
    // come would fail the simple ones.
    if (!simple)
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^Error: polygon is not simple:"));
    const SegmentList turned = g.orientCounterClockwise(contour);
    QCOMPARE(turned.size(), contour.size());
    // The generator is new for each row, so its counter holds the sweeps of this one contour.
    QCOMPARE(g.simplicitySweeps(), qint64(sweeps));
}

// The flag chooses between a short text with node numbers and the pass, and a long one with
// coordinates, the hidden mark and the processed value instead of the pass.
void TestSegmentGraph::texts()
{
    GeometryGenerator g;
    square(g);
    g.segments[0]->pass = 2;
    QCOMPARE(g.segmentText(g.segments[0], false), QStringLiteral("L [0 -> 1] pass:2"));
    g.segments[0]->hidden = true;
    QCOMPARE(g.segmentText(g.segments[0], true),
             QStringLiteral("L [0(0.000000000, 0.000000000) -> 1(2.000000000, 0.000000000)] hide processed:0"));
    const ArcSegment arc(0, 1, QPointF(0, 0), 2, 0, 90, true);
    // End coordinates are read from the nodes, not worked out from centre, radius and angles; node
    // 0 even lies at this arc's centre.
    QCOMPARE(g.arcText(&arc, true),
             QStringLiteral("A [0(0.000000000, 0.000000000) -> 1(2.000000000, 0.000000000)]  A0:0 A1:90 "
                            "C:(0.000000000, 0.000000000) R:2 ccw processed:0"));
    QCOMPARE(g.arcText(&arc, false), QStringLiteral("A [0 -> 1] pass:0"));
    // An empty list gives the bare count, with no separator after it.
    QCOMPARE(g.segmentListText(SegmentList(), true, QStringLiteral(", ")), QStringLiteral("SegmentList [0]"));
    QCOMPARE(g.segmentListText({g.segments[1]}, false, QStringLiteral("; ")),
             QStringLiteral("SegmentList [1]; L [1 -> 2] pass:0"));
}

void TestSegmentGraph::branchChoice()
{
    // A square with a diagonal from 0 to 2: arriving at 2 upwards along 1 -> 2,
    // the sharpest left turn is back down the diagonal, the sharpest right one 2 -> 3.
    GeometryGenerator g;
    square(g);
    g.segments.append(lineSegment(0, 2));
    g.walkSide = -1;
    QSharedPointer<Segment> next = g.nextSegment(g.segments[1]);
    QCOMPARE(next, g.segments[4]);
    // The diagonal was stored as 0 -> 2 and is now the same object running from 2: nextSegment
    // turns the generator's own segment so that it leaves the node arrived at.
    QCOMPARE(next->node0, qint64(2));
    // The same arrival must give another branch once walkSide changes, whatever the first call
    // left in branchCache.
    g.walkSide = 1;
    next = g.nextSegment(g.segments[1]);
    QCOMPARE(next, g.segments[2]);
    QCOMPARE(next->node0, qint64(2));
    QVERIFY(g.branchCache.contains(qMakePair(qint64(1), qint64(2))));
    // A dead end is reported.
    g.segments = {lineSegment(0, 1)};
    QTest::ignoreMessage(QtCriticalMsg, "Error: branch is break");
    // Node 1 has no segment but the one arrived by, so the result is null, which a caller has to
    // expect.
    QVERIFY(!g.nextSegment(g.segments[0]));
}

void TestSegmentGraph::walks()
{
    GeometryGenerator g;
    square(g);
    g.segments.append(lineSegment(0, 2));
    // The chain through node 3: 2 -> 3 -> 0.
    const SegmentList chain = g.walkChain(g.segments[2]);
    // The chain ends at node 0, where the diagonal makes three segments meet. Node 3 joins just
    // two, so no side has to be chosen and walkSide need not be set yet.
    QCOMPARE(chain.shortText(), QStringLiteral("L[2 - 3], L[3 - 0]"));
    // Arriving at node 0 downwards, the diagonal is a left turn of 135 degrees and the side 0 -> 1
    // one of 90. The left walk takes the diagonal and closes the triangle; the right walk takes
    // the side and goes round the whole square.
    g.walkSide = -1;
    const SegmentList left = g.walkContour(g.segments[2]);
    QCOMPARE(left.shortText(), QStringLiteral("L[2 - 3], L[3 - 0], L[0 - 2]"));
    g.walkSide = 1;
    const SegmentList right = g.walkContour(g.segments[2]);
    QCOMPARE(right.shortText(), QStringLiteral("L[2 - 3], L[3 - 0], L[0 - 1], L[1 - 2]"));
}

void TestSegmentGraph::probePoints()
{
    QList<GeometryNode> nodes{GeometryNode(QPointF(0, 0)), GeometryNode(QPointF(2, 0))};
    QPair<QPointF, QPointF> p = probePointsBesideSegment(lineSegment(0, 1), nodes, 0.001);
    QVERIFY(std::abs(p.first.x() - 1) < 1e-12 && std::abs(p.first.y() - 0.003) < 1e-12);
    QVERIFY(std::abs(p.second.y() + 0.003) < 1e-12);
    nodes = {GeometryNode(QPointF(10, 0)), GeometryNode(QPointF(0, 10))};
    const QSharedPointer<Segment> arc(new ArcSegment(0, 1, QPointF(), 10, 0, 90, true));
    p = probePointsBesideSegment(arc, nodes, 0.001);
    // Left of a counter-clockwise arc is the side of its centre, so the first point is inside the
    // circle; after the reversal below it is outside.
    QVERIFY(std::hypot(p.first.x(), p.first.y()) < 10);
    QVERIFY(std::hypot(p.second.x(), p.second.y()) > 10);
    QVERIFY(std::abs(directionAngle(QPointF(), p.first) - 45) < 1e-9);
    arc->reverse();
    p = probePointsBesideSegment(arc, nodes, 0.001);
    QVERIFY(std::hypot(p.first.x(), p.first.y()) > 10);
}

QTEST_MAIN(TestSegmentGraph)
#include "tst_segmentgraph.moc"
