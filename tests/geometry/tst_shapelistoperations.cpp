/*
 * Tests functions that work on whole lists: shapes are turned, mirrored, measured, snapped to the
 * borders of a sector and written to a file, and segments joined by node numbers are split into
 * loops, compared and reversed. Small builders make the shared pointers, so the cases read as
 * coordinates or pairs of nodes. As the lists hold shared pointers, some tests check that a change
 * made through one list shows in another. Two tests hand in a counter to limit the work done,
 * besides checking the result.
 */
#include "geometry/arcsegment.h"
#include "geometry/jsshape.h"
#include "geometry/linesegment.h"
#include "geometry/polarpoint.h"
#include "geometry/segmentlist.h"
#include "geometry/shapelistoperations.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

namespace {
JsShapePtr line(double x1, double y1, double x2, double y2)
{
    return JsShapePtr(new JsLine(QPointF(x1, y1), QPointF(x2, y2)));
}

// The angles are given in the direction of travel: with ccw false, 90 and 0 mean the first
// quadrant run downwards.
JsShapePtr arc(double a1, double a2, double r, QPointF c = QPointF(), bool ccw = true)
{
    return JsShapePtr(new JsArc(a1, a2, r, c, ccw));
}

// Casting to a reference throws std::bad_cast if the shape is no arc, instead of giving a null
// pointer. The reference is valid only while some shared pointer keeps the shape alive.
const JsArc &asArc(const JsShapePtr &s)
{
    return dynamic_cast<const JsArc &>(*s);
}

// Every arc gets the same centre, radius and angles, because the tests look at nodes and types;
// the one angle they read is set beforehand.
QSharedPointer<Segment> seg(qint64 a, qint64 b, bool isArc = false)
{
    if (isArc)
        return QSharedPointer<Segment>(new ArcSegment(a, b, QPointF(), 1, 0, 10));
    return QSharedPointer<Segment>(new LineSegment(a, b));
}

bool near(const QPointF &a, const QPointF &b, double eps = 1e-9)
{
    return std::abs(a.x() - b.x()) <= eps && std::abs(a.y() - b.y()) <= eps;
}
} // namespace

class TestShapeListOperations : public QObject
{
    Q_OBJECT

private slots:
    void rotate();
    void mirror();
    void transformsKeepClockwiseArcs();
    void transformsKeepFullCircles_data();
    void transformsKeepFullCircles();
    void transformsOfManyShapesWork();
    void bounds();
    void polarBounds();
    void polarBoundsOfManyArcs_data();
    void polarBoundsOfManyArcs();
    void snapToBorders();
    void linesOnBorders();
    void outsideSector();
    void endPoints();
    void dump();
    void arcAt();
    void closedLoops();
    void listPredicates();
    void segmentHelpers();
};

void TestShapeListOperations::rotate()
{
    // The same line goes in twice and comes out once, as duplicates are dropped. A turn by 90
    // degrees takes (1, 0) to (0, 1), so positive angles turn counterclockwise.
    const JsShapePtrList rotated = rotateShapes({line(1, 0, 2, 0), line(1, 0, 2, 0)}, 90);
    QCOMPARE(rotated.size(), 1);
    QVERIFY(near(rotated[0]->p1(), QPointF(0, 1)));
    QVERIFY(near(rotated[0]->p2(), QPointF(0, 2)));
    const JsShapePtrList arcs = rotateShapes({arc(0, 90, 1)}, 30);
    QVERIFY(std::abs(asArc(arcs[0]).angle1() - 30) < 1e-9);
    QVERIFY(std::abs(asArc(arcs[0]).angle2() - 120) < 1e-9);
}

void TestShapeListOperations::mirror()
{
    // Mirroring at the y axis turns an angle a into 180 - a, so 0 to 90 becomes 180 to 90. The
    // ends are then swapped, which gives 90 to 180 and keeps the arc counterclockwise.
    const JsShapePtrList mirrored = mirrorShapes({arc(0, 90, 1)});
    QCOMPARE(mirrored.size(), 1);
    const JsArc &a = asArc(mirrored[0]);
    QCOMPARE(a.angle1(), 90.0);
    QCOMPARE(a.angle2(), 180.0);
    QVERIFY(a.ccw());
    const JsShapePtrList lines = mirrorShapes({line(1, 2, 3, 4)});
    QCOMPARE(lines[0]->p1(), QPointF(-1, 2));
}

void TestShapeListOperations::transformsKeepClockwiseArcs()
{
    // A clockwise arc from 90 down to 0 covers the first quadrant; so must its
    // copies.
    const JsShapePtrList rotated = rotateShapes({arc(90, 0, 1, QPointF(), false)}, 90);
    // Adding 90 to both angles would give 180 and 90, which read counterclockwise is the other 270
    // degrees. The expected angles name the same quadrant in rising order.
    const JsArc &r = asArc(rotated[0]);
    QCOMPARE(r.angle1(), 90.0);
    QCOMPARE(r.angle2(), 180.0);
    const JsShapePtrList mirrored = mirrorShapes({arc(90, 0, 1, QPointF(), false)});
    QCOMPARE(asArc(mirrored[0]).angle1(), 90.0);
    QCOMPARE(asArc(mirrored[0]).angle2(), 180.0);
}

void TestShapeListOperations::transformsKeepFullCircles_data()
{
    QTest::addColumn<JsArc>("circle");
    QTest::addColumn<bool>("mirrored");
    QTest::addColumn<double>("angle");
    QTest::addColumn<QPointF>("center");
    // The ends of a full circle point the same way, so reducing both angles to one turn would
    // leave an arc of no length. The rows cover both directions of travel and a start other than
    // 0.
    const JsArc channel(0, 360, 3, QPointF(20, 140), true);
    QTest::newRow("mirrored") << channel << true << 0.0 << QPointF(-20, 140);
    QTest::newRow("rotated") << channel << false << 90.0 << QPointF(-140, 20);
    QTest::newRow("clockwise, mirrored") << JsArc(360, 0, 3, QPointF(20, 140), false) << true << 0.0 << QPointF(-20, 140);
    QTest::newRow("from 90 to 450, rotated") << JsArc(90, 450, 3, QPointF(20, 140), true) << false << 180.0
                                             << QPointF(-20, -140);
}

void TestShapeListOperations::transformsKeepFullCircles()
{
    QFETCH(JsArc, circle);
    QFETCH(bool, mirrored);
    QFETCH(double, angle);
    QFETCH(QPointF, center);
    const JsShapePtrList source{JsShapePtr(new JsArc(circle))};
    const JsShapePtrList copies = mirrored ? mirrorShapes(source) : rotateShapes(source, angle);
    QCOMPARE(copies.size(), 1);
    const JsArc &copy = asArc(copies[0]);
    QVERIFY(!copy.isNull());
    QVERIFY(near(copy.center(), center));
    QCOMPARE(copy.radius(), 3.0);
    // The span and length are checked but not the start angle, since a full circle is the same
    // wherever it begins. For radius 3 the length is 2 * pi * 3.
    QCOMPARE(copy.spanAngle(), 360.0);
    QVERIFY2(std::abs(copy.length() - 6 * M_PI) < 1e-9, qPrintable(copy.toString()));
}

// A slot drawing of thousands of shapes (an imported drawing of small
// circles) is turned and mirrored for every slot: each new shape is compared
// with its neighbours only, not with every shape before it, and duplicates
// still go.
void TestShapeListOperations::transformsOfManyShapesWork()
{
    JsShapePtrList shapes;
    for (int i = 0; i < 3000; ++i) {
        // The circles stand on a grid of 100 columns and 30 rows with spacing 2, so those of
        // radius 0.5 never touch and no two shapes made here are equal.
        const QPointF c(2.0 * (i % 100), 2.0 * (i / 100));
        shapes << arc(0, 360, 0.5, c) << line(c.x(), c.y(), c.x() + 1, c.y());
    }
    // Both repeats equal shapes from the first two rounds of the loop but stand at the very end.
    // Comparing each shape just with the one before it in the list would miss them.
    shapes << line(0, 0, 1, 0) << arc(0, 360, 0.5, QPointF(2, 0)); // repeated
    const int n = shapes.size();
    qint64 comparisons = 0;
    const JsShapePtrList turned = rotateShapes(shapes, 30, &comparisons);
    QCOMPARE(turned.size(), n - 2);
    // With n = 6002 the limit is 24008 comparisons, while comparing every pair would take about 18
    // million.
    QVERIFY2(comparisons <= 4 * n, qPrintable(QString::number(comparisons)));
    comparisons = 0;
    const JsShapePtrList mirrored = mirrorShapes(shapes, &comparisons);
    QCOMPARE(mirrored.size(), n - 2);
    QVERIFY2(comparisons <= 4 * n, qPrintable(QString::number(comparisons)));
}

void TestShapeListOperations::bounds()
{
    QVERIFY(shapesBoundingRect({}).isNull());
    // The quarter arc about (5, 5) reaches x = 6 and y = 6, and the line starts at the origin. In
    // a QRectF top is the smaller y, so top is 0 and bottom 6.
    const QRectF r = shapesBoundingRect({line(0, 0, 2, 0), arc(0, 90, 1, QPointF(5, 5))});
    QVERIFY(std::abs(r.left()) < 1e-12 && std::abs(r.right() - 6) < 1e-12);
    QVERIFY(std::abs(r.top()) < 1e-12 && std::abs(r.bottom() - 6) < 1e-12);
}

void TestShapeListOperations::polarBounds()
{
    // The largest angle is 350 + 30 = 380, not 20: the range goes past 360 so that the minimum
    // stays below the maximum.
    PolarBounds b = shapesPolarBounds({arc(350, 20, 10)});
    QCOMPARE(b.min.radius, 10.0);
    QCOMPARE(b.min.angle, 350.0);
    QCOMPARE(b.max.radius, 10.0);
    QCOMPARE(b.max.angle, 380.0);
    // The line starts at the origin, which counts for the radius but has no direction. If it added
    // an angle of 0, the smallest angle would be 0 instead of 90.
    b = shapesPolarBounds({line(0, 0, 0, 5)});
    QCOMPARE(b.min.radius, 0.0);
    QCOMPARE(b.min.angle, 90.0);
    QCOMPARE(b.max.radius, 5.0);
    QCOMPARE(b.max.angle, 90.0);
    // With no shapes the bounds are zeros, not the infinities a search for a minimum would start
    // from.
    b = shapesPolarBounds({});
    QCOMPARE(b.max.radius, 0.0);
    QCOMPARE(b.min.angle, 0.0);
}

namespace {
// The bounds over every point of every shape: each arc's polyline walked.
PolarBounds polarBoundsOfEveryPoint(const JsShapePtrList &shapes)
{
    // With no shapes these infinities would be returned as they are, unlike the zeros of
    // shapesPolarBounds, so this is for lists that aren't empty.
    double minRadius = HUGE_VAL, maxRadius = -HUGE_VAL, minAngle = HUGE_VAL, maxAngle = -HUGE_VAL;
    auto add = [&](const QPointF &p) {
        const PolarPoint q(p);
        minRadius = std::min(minRadius, q.radius);
        maxRadius = std::max(maxRadius, q.radius);
        // The origin has no direction, so it takes part in the radii only.
        if (!p.isNull()) {
            minAngle = std::min(minAngle, q.angle);
            maxAngle = std::max(maxAngle, q.angle);
        }
    };
    for (const JsShapePtr &s : shapes) {
        const JsArc *a = dynamic_cast<const JsArc *>(s.data());
        if (!a) {
            add(s->p1());
            add(s->p2());
        } else if (std::abs(a->center().x()) <= 1e-5 && std::abs(a->center().y()) <= 1e-5) {
            // An arc centred on the origin, to within 1e-5, gives its radius and angles directly.
            // Adding the span to angle1 keeps the end above the start, as in 350 + 30 = 380.
            minRadius = std::min(minRadius, a->radius());
            maxRadius = std::max(maxRadius, a->radius());
            for (double angle : {a->angle1(), a->angle1() + a->spanAngle()}) {
                minAngle = std::min(minAngle, angle);
                maxAngle = std::max(maxAngle, angle);
            }
        } else {
            for (const QPointF &p : a->polylinePoints())
                add(p);
        }
    }
    PolarBounds b;
    b.min = PolarPoint(minRadius, minAngle);
    b.max = PolarPoint(maxRadius, maxAngle);
    return b;
}
} // namespace

void TestShapeListOperations::polarBoundsOfManyArcs_data()
{
    QTest::addColumn<JsShapePtrList>("shapes");
    QTest::addColumn<int>("mostWalked");
    // An array of 60 x 60 circles of radius 0.5 (spacing 2) in the first
    // quadrant, then the same array with its corner at the origin.
    JsShapePtrList array, cornered, across, mixed;
    for (int i = 0; i < 60; ++i)
        for (int j = 0; j < 60; ++j) {
            array << arc(0, 360, 0.5, QPointF(3 + 2 * i, 3 + 2 * j));
            cornered << arc(0, 360, 0.5, QPointF(2 * i, 2 * j));
        }
    // At most 36 of the 3600 circles may be walked point by point; the others have to be ruled out
    // more cheaply.
    QTest::newRow("array of circles") << array << 3600 / 100;
    QTest::newRow("array of circles from the origin") << cornered << 3600 / 30;
    // Arcs about centres on both sides of 0 degrees, and clockwise ones.
    for (int k = 0; k < 400; ++k) {
        // The angles run from -180 to 179.1 in steps of 0.9. Every third arc, from k = 0 on, is
        // clockwise and so takes the long way from a to a + 50, which is 310 degrees.
        const double a = 0.9 * k - 180;
        across << arc(a, a + 50, 1 + 0.01 * k, PolarPoint(30, a).toPoint(), k % 3 != 0);
    }
    // The limit equals the number of arcs, so this row checks mainly that the bounds are equal; it
    // asks no more of the work than one walk per arc.
    QTest::newRow("arcs all round") << across << 400;
    // Arcs about the origin and lines widen the bounds beside those arcs.
    mixed = array;
    // The circle of radius 200 about (-10, 0) encloses the origin and reaches 210 from it. The
    // farthest circle of the array, about (121, 121), reaches only about 171.6.
    mixed << arc(10, 80, 130) << line(100, 1, 2, 100) << arc(0, 360, 200, QPointF(-10, 0));
    QTest::newRow("array with arcs about the origin and lines") << mixed << 3600 / 100;
}

void TestShapeListOperations::polarBoundsOfManyArcs()
{
    QFETCH(JsShapePtrList, shapes);
    QFETCH(int, mostWalked);
    qint64 walked = 0;
    const PolarBounds b = shapesPolarBounds(shapes, &walked);
    const PolarBounds expected = polarBoundsOfEveryPoint(shapes);
    // The same doubles, not merely close ones.
    const double got[4] = {b.min.radius, b.max.radius, b.min.angle, b.max.angle};
    const double want[4] = {expected.min.radius, expected.max.radius, expected.min.angle, expected.max.angle};
    // Entries 0 and 1 are the radii, 2 and 3 the angles. The message prints 17 digits, enough to
    // tell any two doubles apart when they differ in the last bit.
    for (int k = 0; k < 4; ++k)
        QVERIFY2(got[k] == want[k],
                 qPrintable(QStringLiteral("%1: %2 for %3").arg(k).arg(got[k], 0, 'g', 17).arg(want[k], 0, 'g', 17)));
    QVERIFY2(walked <= mostWalked, qPrintable(QString::number(walked)));
}

void TestShapeListOperations::snapToBorders()
{
    // The first line starts 0.005 off the x axis, within the 0.01 allowed, and ends 0.005 from the
    // origin. The second starts 0.02 off the axis and must stay put. The arc's ends are 0.0001
    // degrees off the borders, about 0.00002 at radius 10.
    JsShapePtrList shapes{line(5, 0.005, 0.004, -0.003), line(5, 0.02, 1, 1), arc(0.0001, 89.9999, 10)};
    snapShapesToSectorBorders(shapes, 0, 90, 0.01);
    // The end is turned onto the border, keeping its distance from the origin. Dropping it
    // straight down would give (5, 0), about 2.5e-6 short and outside the 1e-9 of near.
    QVERIFY(near(shapes[0]->p1(), QPointF(std::hypot(5, 0.005), 0)));
    QCOMPARE(shapes[0]->p2(), QPointF(0, 0));
    QCOMPARE(shapes[1]->p1(), QPointF(5, 0.02));
    QCOMPARE(asArc(shapes[2]).angle1(), 0.0);
    QCOMPARE(asArc(shapes[2]).angle2(), 90.0);
}

void TestShapeListOperations::linesOnBorders()
{
    // The last line has one end on each border but lies along neither, so it must not be returned.
    const JsShapePtrList shapes{line(0, 0, 0, 7), line(2, 0, 9, 0), line(2, 0, 0, 7)};
    const JsShapePtrList on = shapesOnSectorBorders(shapes, 0, 90, 0.001);
    QCOMPARE(on.size(), 2);
    QCOMPARE(on[0], shapes[0]);
    QCOMPARE(on[1], shapes[1]);
    // A line a hair below the x axis lies on the border at 0 degrees.
    const JsShapePtrList below{line(1, -1e-9, 5, -2e-9)};
    QCOMPARE(shapesOnSectorBorders(below, 0, 90, 0.001).size(), 1);
}

void TestShapeListOperations::outsideSector()
{
    // The origin counts as inside and so does (1, 0) on the border at 0, while (0, 1) at 90
    // degrees is outside.
    QList<QPointF> out = pointsOutsideSector({line(1, 0, 0, 1), line(0, 0, 1, 0)}, 0, 45);
    QCOMPARE(out, QList<QPointF>{QPointF(0, 1)});
    // A sector across 0 degrees: 330 to 30.
    out = pointsOutsideSector({line(1, 0.1, 1, -0.1), line(0, 1, -1, 0)}, 330, 30);
    // The points (1, 0.1) and (1, -0.1) lie about 5.7 degrees either side of 0, so both are
    // inside. Only the ends of the second line are returned, in the order p1, p2.
    QCOMPARE(out.size(), 2);
    QCOMPARE(out[0], QPointF(0, 1));
    // A point a hair below the x axis is on the border of [0, 45].
    QVERIFY(pointsOutsideSector({line(1, -1e-9, 1, 0.5)}, 0, 45).isEmpty());
}

void TestShapeListOperations::endPoints()
{
    // Six ends make four points: (1, 0) is shared by all three shapes, although the arc's end is
    // computed from its angle.
    const QList<QPointF> points = uniqueEndPoints({line(0, 0, 1, 0), line(1, 0, 1, 1), arc(0, 90, 1)});
    QCOMPARE(points.size(), 4);
    QImage image(20, 20, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // This puts the origin at pixel (10, 10), so the marker at the line's first end has room on
    // all sides within the image.
    painter.translate(10, 10);
    drawShapeEndPoints({line(0, 0, 5, 0)}, &painter, QRectF(-1, -1, 2, 2), 2);
    painter.end();
    QVERIFY(image.pixelColor(10, 8) != QColor(Qt::white));
    QCOMPARE(image.pixelColor(15, 6), QColor(Qt::white));
}

void TestShapeListOperations::dump()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("dump.txt"));
    QVERIFY(dumpShapes({}, file));
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The file is opened without the Text flag, so the bytes are compared as written, line ends
    // included.
    QCOMPARE(f.readAll(), QByteArray("count: 0\n"));
    // QFile::open fails on a file that is already open, so without this the second open below
    // would fail the test.
    f.close();
    QVERIFY(dumpShapes({line(0, 0, 1, 0)}, file));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("count: 1\nL[(0.000000000, 0.000000000), (1.000000000, 0.000000000)]\n"));
    // The expected message must be announced before the call that logs it, and the test also fails
    // if it never arrives. The open fails because the folder "missing" is never created.
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^Cannot open file"));
    QVERIFY(!dumpShapes({}, dir.filePath(QStringLiteral("missing/dump.txt"))));
}

void TestShapeListOperations::arcAt()
{
    JsShapePtrList shapes{line(0, 0, 1, 0), arc(0, 90, 1)};
    // Copying the list copies the pointers, so both lists refer to the same shapes.
    const JsShapePtrList shared = shapes;
    JsArc *changed = setArcAt(shapes, 1, JsArc(10, 20, 3, QPointF(1, 1), false));
    QVERIFY(changed);
    // The change shows through the other list, so setArcAt writes into the existing arc and
    // doesn't put a new one in its place. Everyone who holds that arc sees it.
    QCOMPARE(asArc(shared[1]).angle2(), 20.0);
    QVERIFY(!asArc(shared[1]).ccw());
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^Error: no arc at index"));
    QVERIFY(!setArcAt(shapes, 0, JsArc()));
}

void TestShapeListOperations::closedLoops()
{
    // A segment from a node to itself is not a loop.
    QVERIFY(splitClosedLoops({seg(3, 3)}).isEmpty());
    // The segment 5 - 6 leads nowhere, so it is left out of the result.
    const SegmentList triangle{seg(0, 1), seg(1, 2), seg(2, 0), seg(5, 6)};
    const QList<SegmentList> loops = splitClosedLoops(triangle);
    QCOMPARE(loops.size(), 1);
    QCOMPARE(loops[0].shortText(), QStringLiteral("L[0 - 1], L[1 - 2], L[2 - 0]"));
    // Two loops through one node and a lens of two segments.
    const SegmentList eight{seg(0, 1), seg(1, 0, true), seg(0, 2), seg(2, 3), seg(3, 0)};
    // Node 0 belongs to the lens 0 - 1 - 0, made of a line and an arc, and to the triangle 0 - 2 -
    // 3 - 0. Following segments past node 0 without closing there would merge the two.
    QCOMPARE(splitClosedLoops(eight).size(), 2);
}

void TestShapeListOperations::listPredicates()
{
    const SegmentList forward{seg(0, 1), seg(1, 2)};
    const SegmentList backward{seg(2, 1), seg(1, 0)};
    // The same contour may be run from either end, while the same sequence needs equal direction
    // and order.
    QVERIFY(forward.isSameContour(backward));
    QVERIFY(!forward.isSameSequence(backward));
    QVERIFY(forward.isSequence());
    // The chain starts at node 0 and ends at node 2, so it is a sequence but not closed.
    QVERIFY(!forward.isClosed());
    QVERIFY(SegmentList().isSameContour(SegmentList()));
    QVERIFY((SegmentList{seg(0, 1), seg(1, 0, true)}).isClosed());
    QCOMPARE((SegmentList{seg(0, 1), seg(1, 2, true)}).shortText(), QStringLiteral("L[0 - 1], A[1 - 2]"));
}

void TestShapeListOperations::segmentHelpers()
{
    SegmentList list{seg(3, 4), seg(4, 3, true), seg(1, 3, true)};
    removeMatchingSegment(list, seg(3, 4, true));
    QCOMPARE(list.size(), 2);
    QCOMPARE(list[0]->type, qint32(Segment::Line));
    QCOMPARE(list[1]->node0, qint64(1));
    QCOMPARE(segmentsWithNode(list, 3).size(), 2);
    QCOMPARE(arcSegments(list).size(), 1);
    const SegmentList reversed = reverseSegments(list);
    QCOMPARE(reversed[0]->node0, qint64(3));
    // Here list[1] was the arc 1 - 3 and now starts at 3: reverseSegments turns the shared
    // segments themselves, so the list passed in changes too. The returned list also has the
    // opposite order, with this arc first.
    QCOMPARE(list[1]->node0, qint64(3));
    const SegmentList clones = cloneSegments(list);
    // Clones are new objects, so unlike the reversed list they can be changed without touching the
    // originals.
    QVERIFY(clones[0] != list[0]);
    QCOMPARE(clones[0]->node0, list[0]->node0);
    SegmentList arcs = arcSegments(list);
    // Node 3 is the arc's start only because of the reversal above, hence the check on angle0. The
    // arc is read back through list, which shares it with arcs.
    setArcAnglesAtNode(arcs, 3, 42.0);
    QCOMPARE(static_cast<ArcSegment &>(*list[1]).angle0, 42.0);
    // The number itself is checked, so reordering the enum fails here.
    QCOMPARE(Segment::Line, 2);
    QCOMPARE(list[1]->typeName(), QStringLiteral("Arc"));
    QCOMPARE(LineSegment().typeName(), QStringLiteral("Line"));
}

QTEST_MAIN(TestShapeListOperations)
#include "tst_shapelistoperations.moc"
