/*
 * Builds drawings out of lines and arcs, has GeometryGenerator turn them into regions, and checks
 * the result against areas, perimeters and counts worked out by hand. The helpers at the top make
 * shapes that are joined into one list with +, and generate returns a GeometryData holding the
 * regions, free segments and free nodes. Regions come largest first with ids from 1. A region
 * marked as outer contour is the outline around several faces and overlaps them, so the tests that
 * sum areas leave it out. Arcs become polylines, hence the tolerances that grow with arc length.
 */
#include "geometry/geometrygenerator.h"
#include "geometry/geometryutils.h"
#include "geometry/polarpoint.h"
#include "geometry/shapelistoperations.h"
#include "geometry/subdomain.h"
#include "geometry/subdomaingeneration.h"

#include <QPainter>
#include <QtTest>

#include <algorithm>
#include <cmath>

namespace {
// The largest distance between an arc and its chords, in drawing units. The area lost along an arc
// is less than this times the arc's length: for a full circle of radius 50, less than 1e-4 *
// 314.16, or about 0.031.
constexpr double kSag = 1e-4;

JsShapePtr line(double x1, double y1, double x2, double y2)
{
    return JsShapePtr(new JsLine(QPointF(x1, y1), QPointF(x2, y2)));
}

// Angles are in degrees and run counter-clockwise from a1 to a2 around c, which is the origin
// unless given.
JsShapePtr arc(double a1, double a2, double r, QPointF c = QPointF())
{
    return JsShapePtr(new JsArc(a1, a2, r, c));
}

// The sides follow each other counter-clockwise, each starting exactly where the one before ends,
// so that neighbours share their corner.
JsShapePtrList rectangle(double x0, double y0, double x1, double y1)
{
    return {line(x0, y0, x1, y0), line(x1, y0, x1, y1), line(x1, y1, x0, y1), line(x0, y1, x0, y0)};
}

JsShapePtrList circle(double r, QPointF c = QPointF())
{
    return {arc(0, 360, r, c)};
}

// The left list is taken by value, so the append leaves the caller's list as it was.
JsShapePtrList operator+(JsShapePtrList a, const JsShapePtrList &b)
{
    a.append(b);
    return a;
}

// Lens of two 60-degree arcs of radius 2 through (-1, 0) and (1, 0).
JsShapePtrList lens()
{
    // Centres at (0, -h) and (0, h) put both arcs through the tips: the distance from (0, -h) to
    // (1, 0) is sqrt(1 + 3) = 2, the radius.
    const double h = std::sqrt(3.0);
    return {arc(60, 120, 2, QPointF(0, -h)), arc(240, 300, 2, QPointF(0, h))};
}

double lensArea()
{
    // Twice a circular segment, r * r / 2 * (angle - sin(angle)), with r = 2 and an angle of 60
    // degrees: 2 * 2 * 0.1812, about 0.725.
    return 2 * 2.0 * (M_PI / 3 - std::sin(M_PI / 3));
}

// Keeps the order of the regions, so comparing the list checks the numbering along with the sizes.
QList<double> areas(const GeometryData &data)
{
    QList<double> result;
    for (const QSharedPointer<Subdomain> &s : data.subdomains)
        result << s->area();
    return result;
}

int outerCount(const GeometryData &data)
{
    int n = 0;
    for (const QSharedPointer<Subdomain> &s : data.subdomains)
        n += s->isOuterContour();
    return n;
}
} // namespace

class TestSubdomainBuilding : public QObject
{
    Q_OBJECT

private slots:
    void singleSquare();
    void awkwardDrawings_data();
    void awkwardDrawings();
    void openPolylinesOnly();
    void annulusSector();
    void roundedRectangle();
    void discWithHole();
    void regionOrderByArea();
    void replicatedRegionsAreNumberedByPosition();
    void asynchronousGenerationMatches();
    void replicatedMotorWithSharedNodesOnly();
    void degenerateInput();
    void randomDrawingsTileTheirFrame();
    void freeSegmentsArePainted();
};

void TestSubdomainBuilding::singleSquare()
{
    GeometryGenerator g;
    // The third argument asks for holes to be cut out of the regions around them. The fourth, true
    // only in the motor test, joins shapes at their end points alone.
    const GeometryData data = g.generate(rectangle(0, 0, 1, 1), 0, true, false);
    QCOMPARE(data.subdomains.size(), 1);
    const Subdomain &s = *data.subdomains[0];
    QCOMPARE(s.id(), 1);
    QCOMPARE(s.zValue(), 1.0);
    QCOMPARE(s.segments().size(), 4);
    QVERIFY(s.segments().isClosed());
    QCOMPARE(g.contourPoints(s.segments()).size(), 4);
    QVERIFY(std::abs(s.area() - 1) < 1e-12);
    QVERIFY(std::abs(s.perimeter() - 4) < 1e-12);
    // A lone face is its own outline, so no separate outer contour is added for it.
    QVERIFY(!s.isOuterContour());
    // The regions are handed over in the returned data; the generator keeps none of them.
    QVERIFY(g.subdomains.isEmpty());
    QVERIFY(data.freeSegments.isEmpty() && data.freeNodes.isEmpty());
    // The contour runs counter-clockwise.
    QVERIFY(signedPolygonArea(g.contourPoints(s.segments()).toVector()) > 0);
}

void TestSubdomainBuilding::awkwardDrawings_data()
{
    QTest::addColumn<JsShapePtrList>("shapes");
    // Qt Test checks the type of each value against its column, which is why the rows below write
    // 45.0 and not 45.
    QTest::addColumn<double>("maxArcSpan");
    QTest::addColumn<QList<double>>("expectedAreas");
    QTest::addColumn<int>("outer");
    QTest::addColumn<int>("freeSegments");
    QTest::addColumn<int>("freeNodes");

    const double h = std::sqrt(3.0);
    const double disc = M_PI;
    QTest::newRow("square") << rectangle(0, 0, 2, 2) << 45.0 << QList<double>{4} << 0 << 0 << 0;
    // The outline of both squares, 8, comes on top of the two faces of 4 and is the one outer
    // contour. Squares that meet only at a corner, in the next row, get no common outline.
    QTest::newRow("two squares sharing an edge")
        << rectangle(0, 0, 2, 2) + rectangle(2, 0, 4, 2) << 45.0 << QList<double>{8, 4, 4} << 1 << 0 << 0;
    QTest::newRow("squares touching at a corner")
        << rectangle(0, 0, 1, 1) + rectangle(1, 1, 2, 2) << 45.0 << QList<double>{1, 1} << 0 << 0 << 0;
    // The outline covers 4 + 4 - 1 = 7, the common part is 1, and an L of 3 is left of each
    // square.
    QTest::newRow("overlapping squares")
        << rectangle(0, 0, 2, 2) + rectangle(1, 1, 3, 3) << 45.0 << QList<double>{7, 3, 3, 1} << 1 << 0 << 0;
    QTest::newRow("duplicate and reversed shapes")
        << rectangle(0, 0, 2, 2) + rectangle(0, 0, 2, 2) + JsShapePtrList{line(0, 2, 2, 2), line(2, 0, 0, 0)}
        << 45.0 << QList<double>{4} << 0 << 0 << 0;
    // The two bottom lines overlap from 0.5 to 1.5; that stretch has to count once, or the square
    // would not close as a single region.
    QTest::newRow("collinear overlapping sides")
        << JsShapePtrList{line(0, 0, 1.5, 0), line(0.5, 0, 2, 0), line(2, 0, 2, 2), line(2, 2, 0, 2),
                          line(0, 2, 0, 0)}
        << 45.0 << QList<double>{4} << 0 << 0 << 0;
    QTest::newRow("T junction")
        << rectangle(0, 0, 2, 2) + JsShapePtrList{line(1, 0, 1, 2)} << 45.0 << QList<double>{4, 2, 2} << 1 << 0
        << 0;
    // The line's lower end sits on the square, so only (1, 1) is a free node, and the region keeps
    // its full area of 4.
    QTest::newRow("dangling segment inside")
        << rectangle(0, 0, 2, 2) + JsShapePtrList{line(1, 0, 1, 1)} << 45.0 << QList<double>{4} << 0 << 1 << 1;
    QTest::newRow("dangling segment outside")
        << rectangle(0, 0, 2, 2) + JsShapePtrList{line(2, 2, 3, 3)} << 45.0 << QList<double>{4} << 0 << 1 << 1;
    // Three segments hang from the dividing line, but only the two tips are free nodes: the fork
    // at (1.5, 1) joins all three, and (1, 1) lies on the divider.
    QTest::newRow("dangling tree inside a T")
        << rectangle(0, 0, 2, 2)
               + JsShapePtrList{line(1, 0, 1, 2), line(1, 1, 1.5, 1), line(1.5, 1, 1.7, 1.5), line(1.5, 1, 1.7, 0.5)}
        << 45.0 << QList<double>{4, 2, 2} << 1 << 3 << 2;
    // An arc whose end angle is below its start runs on through 0, so 300 to 60 spans 120 degrees
    // and the pair makes a full circle.
    QTest::newRow("arcs across 0 degrees")
        << JsShapePtrList{arc(300, 60, 1), arc(60, 300, 1)} << 45.0 << QList<double>{disc} << 0 << 0 << 0;
    QTest::newRow("island")
        << rectangle(0, 0, 4, 4) + rectangle(1, 1, 2, 2) << 45.0 << QList<double>{15, 1} << 0 << 0 << 0;
    // Each square loses only the one directly inside it: 36 - 16 = 20, 16 - 4 = 12, and 4.
    QTest::newRow("nested islands")
        << rectangle(0, 0, 6, 6) + rectangle(1, 1, 5, 5) + rectangle(2, 2, 4, 4) << 45.0
        << QList<double>{20, 12, 4} << 0 << 0 << 0;
    // The island's outline, 8, is what gets cut from the frame, 36 - 8 = 28; it is also listed as
    // a region of its own, marked as outer contour.
    QTest::newRow("island of two faces")
        << rectangle(0, 0, 6, 6) + rectangle(1, 1, 3, 3) + rectangle(3, 1, 5, 3) << 45.0
        << QList<double>{28, 8, 4, 4} << 1 << 0 << 0;
    QTest::newRow("lens island of two segments")
        << rectangle(-3, -3, 3, 3) + lens() << 45.0 << QList<double>{36 - lensArea(), lensArea()} << 0 << 0 << 0;
    // A limit of 180 degrees leaves the half circles whole, so the island consists of two segments
    // between the same two nodes, told apart by their course alone.
    QTest::newRow("circle of two arcs as island")
        << rectangle(-3, -3, 3, 3) + JsShapePtrList{arc(0, 180, 1), arc(180, 360, 1)} << 180.0
        << QList<double>{36 - disc, disc} << 0 << 0 << 0;
    // Circles of radius 2 and 1 touching inside at (2, 0); the line x = 1 cuts the
    // crescent between them below the x axis.
    const double piece = 2 * M_PI / 3 - std::sqrt(3.0) / 2 - M_PI / 4;
    QTest::newRow("internally tangent circles cut by a line")
        << circle(2) + circle(1, QPointF(1, 0)) + JsShapePtrList{line(1, -1, 1, -std::sqrt(3.0))} << 45.0
        << QList<double>{4 * disc, 3 * disc - piece, disc, piece} << 1 << 0 << 0;
    // The triangle has area |1 * 1 - 2 * 2| / 2 = 1.5. It shares the node (0, 0) with the square,
    // so it is not a detached island, yet its area still has to come off: 16 - 1.5 = 14.5.
    QTest::newRow("triangle touching the square at a corner")
        << rectangle(0, 0, 4, 4) + JsShapePtrList{line(0, 0, 1, 2), line(1, 2, 2, 1), line(2, 1, 0, 0)} << 45.0
        << QList<double>{14.5, 1.5} << 0 << 0 << 0;
    Q_UNUSED(h)
}

void TestSubdomainBuilding::awkwardDrawings()
{
    QFETCH(JsShapePtrList, shapes);
    QFETCH(double, maxArcSpan);
    QFETCH(QList<double>, expectedAreas);
    QFETCH(int, outer);
    QFETCH(int, freeSegments);
    QFETCH(int, freeNodes);
    GeometryGenerator g;
    g.maxArcSpan = maxArcSpan;
    const GeometryData data = g.generate(shapes, 0, true, false);
    const QList<double> found = areas(data);
    // The counts are compared first, since the loop reads both lists by the same index.
    QCOMPARE(found.size(), expectedAreas.size());
    for (int i = 0; i < found.size(); ++i) {
        // Arcs are polylines with a sag of 1e-4 mm.
        QVERIFY2(std::abs(found[i] - expectedAreas[i]) < 2e-3,
                 qPrintable(QStringLiteral("region %1: %2 instead of %3").arg(i + 1).arg(found[i]).arg(expectedAreas[i])));
        QCOMPARE(data.subdomains[i]->id(), i + 1);
    }
    QCOMPARE(outerCount(data), outer);
    QCOMPARE(data.freeSegments.size(), freeSegments);
    QCOMPARE(data.freeNodes.size(), freeNodes);
}

void TestSubdomainBuilding::openPolylinesOnly()
{
    GeometryGenerator g;
    // The first two lines form a chain with free ends (0, 0) and (1, 1), and the third adds both
    // of its own ends, which makes 4 free nodes.
    const GeometryData data = g.generate({line(0, 0, 1, 0), line(1, 0, 1, 1), line(5, 5, 6, 6)}, 0, true, false);
    QVERIFY(data.subdomains.isEmpty());
    QCOMPARE(data.freeSegments.size(), 3);
    // Free ends only: the corner where two free segments meet is not one.
    QCOMPARE(data.freeNodes.size(), 4);
    QVERIFY(!data.freeNodes.contains(QPointF(1, 0)));
}

void TestSubdomainBuilding::annulusSector()
{
    const double r1 = 20, r2 = 30, a1 = 10, a2 = 70;
    // The radial lines take their ends from the same radius and angle as the arcs, so that the
    // four corners coincide.
    const PolarPoint i1(r1, a1), o1(r2, a1), i2(r1, a2), o2(r2, a2);
    const JsShapePtrList shapes{arc(a1, a2, r1), arc(a1, a2, r2),
                                line(i1.toPoint().x(), i1.toPoint().y(), o1.toPoint().x(), o1.toPoint().y()),
                                line(i2.toPoint().x(), i2.toPoint().y(), o2.toPoint().x(), o2.toPoint().y())};
    GeometryGenerator g;
    const GeometryData data = g.generate(shapes, 0, true, false);
    QCOMPARE(data.subdomains.size(), 1);
    const double span = (a2 - a1) * M_PI / 180;
    // For 60 degrees between radii 20 and 30 the area is 0.5 * 1.0472 * 500 = 261.8, and the
    // perimeter 52.36 of arcs plus 20 of straight sides, 72.36.
    const double area = 0.5 * span * (r2 * r2 - r1 * r1);
    const double perimeter = span * (r1 + r2) + 2 * (r2 - r1);
    const double arcLength = span * (r1 + r2);
    QVERIFY(std::abs(data.subdomains[0]->area() - area) < kSag * arcLength);
    QVERIFY(std::abs(data.subdomains[0]->perimeter() - perimeter) < 1e-5 * perimeter);
}

void TestSubdomainBuilding::roundedRectangle()
{
    const double w = 40, h = 20, r = 5;
    const JsShapePtrList shapes{line(r, 0, w - r, 0), line(w, r, w, h - r), line(w - r, h, r, h), line(0, h - r, 0, r),
                                arc(270, 360, r, QPointF(w - r, r)), arc(0, 90, r, QPointF(w - r, h - r)),
                                arc(90, 180, r, QPointF(r, h - r)), arc(180, 270, r, QPointF(r, r))};
    GeometryGenerator g;
    const GeometryData data = g.generate(shapes, 0, true, false);
    QCOMPARE(data.subdomains.size(), 1);
    // The four corners together lose a square of side 2r less a circle: 800 - 0.8584 * 25 =
    // 778.54. In the perimeter each of the 8 side ends gives up r, and the four quarter arcs add a
    // full circle.
    const double area = w * h - (4 - M_PI) * r * r;
    const double perimeter = 2 * (w + h) - 8 * r + 2 * M_PI * r;
    QVERIFY(std::abs(data.subdomains[0]->area() - area) < kSag * 2 * M_PI * r);
    // The corners bulge outwards and their chords run inside the arcs, so the polyline can only
    // fall short of the exact area.
    QVERIFY(data.subdomains[0]->area() < area);
    QVERIFY(std::abs(data.subdomains[0]->perimeter() - perimeter) < 1e-5 * perimeter);
    QVERIFY(data.freeSegments.isEmpty());
}

void TestSubdomainBuilding::discWithHole()
{
    const double R = 50, r = 20;
    GeometryGenerator g;
    // The inner circle is off centre but wholly inside: its centre is 5.83 from the origin, and
    // 5.83 + 20 is below 50.
    const GeometryData data = g.generate(circle(R) + circle(r, QPointF(5, -3)), 0, true, false);
    QCOMPARE(data.subdomains.size(), 2);
    // Largest first, so the ring with about 6597 comes before the hole with about 1257.
    const Subdomain &ring = *data.subdomains[0];
    const Subdomain &hole = *data.subdomains[1];
    const double exact = M_PI * (R * R - r * r);
    QVERIFY(std::abs(ring.area() - exact) < kSag * 2 * M_PI * (R + r));
    QVERIFY(std::abs(hole.area() - M_PI * r * r) < kSag * 2 * M_PI * r);
    // The perimeter stays that of the outer boundary.
    QVERIFY(std::abs(ring.perimeter() - 2 * M_PI * R) < 1e-5 * 2 * M_PI * R);
    // The ring's path has the hole: a point inside the inner disc is not in it.
    QVERIFY(!ring.contains(QPointF(5, -3)));
    QVERIFY(ring.contains(QPointF(40, 0)));
    QVERIFY(hole.contains(QPointF(5, -3)));
    // Without hole resolution the outer disc stays whole.
    GeometryGenerator plain;
    const GeometryData whole = plain.generate(circle(R) + circle(r, QPointF(5, -3)), 0, false, false);
    QVERIFY(std::abs(whole.subdomains[0]->area() - M_PI * R * R) < kSag * 2 * M_PI * R);
}

// The squares are drawn with areas 1, 9 and 4 and have to come out as 9, 4, 1. The z value follows
// the id, so a smaller region is drawn over a larger one.
void TestSubdomainBuilding::regionOrderByArea()
{
    GeometryGenerator g;
    const GeometryData data =
        g.generate(rectangle(10, 0, 11, 1) + rectangle(0, 0, 3, 3) + rectangle(5, 0, 7, 2), 0, true, false);
    QCOMPARE(areas(data), (QList<double>{9, 4, 1}));
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(data.subdomains[i]->id(), i + 1);
        QCOMPARE(data.subdomains[i]->zValue(), double(i + 1));
    }
}

void TestSubdomainBuilding::replicatedRegionsAreNumberedByPosition()
{
    // Twelve equal slots in a ring: equal areas, ordered by the direction of
    // their centroids, and the same on every run.
    JsShapePtrList slot = rectangle(8, -1, 10, 1);
    // The disc around the slots is by far the largest region and therefore comes first; the loop
    // over the slots starts at 1 for that reason.
    JsShapePtrList shapes = circle(20);
    for (int i = 0; i < 12; ++i)
        shapes.append(rotateShapes(slot, 75 + 30 * i));
    QList<QPointF> first;
    for (int run = 0; run < 3; ++run) {
        GeometryGenerator g;
        const GeometryData data = g.generate(shapes, 0, true, false);
        QCOMPARE(data.subdomains.size(), 13);
        QList<QPointF> centroids;
        double previous = -1;
        for (int i = 1; i < 13; ++i) {
            const QPointF c = pathCentroid(data.subdomains[i]->path());
            const double angle = PolarPoint(c).angle;
            QVERIFY(angle > previous);
            previous = angle;
            centroids << c;
        }
        // The slots are drawn from 75 degrees on in steps of 30, and the eleventh, at 375, is the
        // one at 15. Numbering has to start there, so it follows the direction and not the order
        // of drawing.
        QVERIFY(std::abs(PolarPoint(centroids.first()).angle - 15) < 1e-6);
        if (run == 0)
            first = centroids;
        QCOMPARE(centroids, first);
    }
}

void TestSubdomainBuilding::asynchronousGenerationMatches()
{
    JsShapePtrList shapes = circle(20) + circle(5);
    for (int i = 0; i < 8; ++i)
        shapes.append(rotateShapes(rectangle(8, -1, 10, 1), 45 * i));
    GeometryGenerator direct;
    const GeometryData expected = direct.generate(shapes, 0, true, false);
    // A second generator, so that neither run can draw on what the other left behind. Regions are
    // compared index by index, which makes their order part of the check.
    GeometryGenerator pooled;
    const GeometryData data = generateSubdomainsBlocking(&pooled, shapes, 0, true, false);
    QCOMPARE(data.subdomains.size(), expected.subdomains.size());
    QCOMPARE(data.tolerance, expected.tolerance);
    for (int i = 0; i < data.subdomains.size(); ++i) {
        QCOMPARE(data.subdomains[i]->id(), expected.subdomains[i]->id());
        QCOMPARE(data.subdomains[i]->area(), expected.subdomains[i]->area());
        QCOMPARE(pathCentroid(data.subdomains[i]->path()), pathCentroid(expected.subdomains[i]->path()));
    }
    QVERIFY(pooled.subdomains.isEmpty());
}

void TestSubdomainBuilding::replicatedMotorWithSharedNodesOnly()
{
    // As the document assembles a motor: one slot pitch and one pole pitch,
    // split and joined on their own, replicated, then only their end points
    // joined.  Stator: yoke and 12 windings above slot openings that open into
    // the air gap; rotor: core, 4 magnets, shaft; and the air gap.
    auto pitchShapes = [](const JsShapePtrList &shapes) {
        GeometryGenerator g;
        return g.generateSegments(shapes, 0).segmentShapes();
    };
    auto replicate = [](const JsShapePtrList &pitch, int count) {
        JsShapePtrList all;
        for (int i = 0; i < count; ++i)
            appendUniqueShapes(all, rotateShapes(pitch, 360.0 * i / count));
        return all;
    };
    // One slot spans 75 to 105 degrees, so 12 copies close the circle. The arcs of radius 50 leave
    // 85 to 95 degrees open, and the line at y = 60 parts the winding above it from the opening
    // below.
    const JsShapePtrList slot{arc(75, 105, 90), arc(75, 85, 50), arc(95, 105, 50),
                              line(PolarPoint(50, 85).toPoint().x(), PolarPoint(50, 85).toPoint().y(), 4, 60),
                              line(4, 60, 4, 70), line(4, 70, -4, 70), line(-4, 70, -4, 60),
                              line(-4, 60, PolarPoint(50, 95).toPoint().x(), PolarPoint(50, 95).toPoint().y()),
                              line(-4, 60, 4, 60)};
    // One pole spans 45 to 135 degrees, so 4 copies close the circle. The arc of radius 40 is
    // drawn in three parts that meet at 70 and 110 degrees, where the magnet's sides stand.
    const JsShapePtrList pole{arc(45, 135, 10), arc(45, 70, 40), arc(70, 110, 40), arc(110, 135, 40),
                              arc(70, 110, 45),
                              line(PolarPoint(40, 70).toPoint().x(), PolarPoint(40, 70).toPoint().y(),
                                   PolarPoint(45, 70).toPoint().x(), PolarPoint(45, 70).toPoint().y()),
                              line(PolarPoint(40, 110).toPoint().x(), PolarPoint(40, 110).toPoint().y(),
                                   PolarPoint(45, 110).toPoint().x(), PolarPoint(45, 110).toPoint().y())};
    JsShapePtrList all;
    appendUniqueShapes(all, replicate(pitchShapes(slot), 12));
    appendUniqueShapes(all, replicate(pitchShapes(pole), 4));
    GeometryGenerator g;
    const GeometryData data = generateSubdomainsBlocking(&g, all, 0, true, true);
    int faces = 0;
    double covered = 0;
    for (const QSharedPointer<Subdomain> &s : data.subdomains)
        if (!s->isOuterContour()) {
            ++faces;
            covered += s->area();
        }
    // Yoke, 12 windings, air gap, core, 4 magnets and shaft: 20 faces.
    QCOMPARE(faces, 1 + 12 + 1 + 1 + 4 + 1);
    QVERIFY(data.freeSegments.isEmpty());
    // What a chord takes from one face it gives to its neighbour, so sag inside the motor cancels
    // out. Only the outer circle of radius 90 counts, which allows about 0.057 on an area of
    // 25447.
    QVERIFY(std::abs(covered - M_PI * 90 * 90) < kSag * 2 * M_PI * 90);
    // The air gap is the ring between 45 and 50 with the slot openings.
    const auto gap = std::find_if(
        data.subdomains.begin(), data.subdomains.end(),
        [](const QSharedPointer<Subdomain> &s) { return !s->isOuterContour() && s->contains(QPointF(0, 47.5)); });
    // Has to hold before the iterator is used in the checks that follow.
    QVERIFY(gap != data.subdomains.end());
    // The opposite side shows that the gap is one ring all round. The three points after it lie in
    // a slot opening, in a winding and in the rotor core.
    QVERIFY((*gap)->contains(QPointF(0, -47.5)));
    QVERIFY((*gap)->contains(QPointF(0, 55)));
    QVERIFY(!(*gap)->contains(QPointF(0, 65)));
    QVERIFY(!(*gap)->contains(QPointF(0, 30)));
}

void TestSubdomainBuilding::degenerateInput()
{
    GeometryGenerator g;
    QVERIFY(g.generate({}, 0, true, false).subdomains.isEmpty());
    // Zero-radius arcs, collinear lines and NaN shapes give no regions, no NaN
    // and no hang.
    QTest::ignoreMessage(QtCriticalMsg, "Error: degAngle0 is Nan");
    // The zero-radius arc's two pieces are told in one warning.
    QTest::ignoreMessage(QtWarningMsg, "Ignore empty arc by (node0 == node1), 2 arcs");
    const GeometryData data =
        g.generate({arc(0, 90, 0), arc(std::nan(""), 90, 1), line(0, 0, 1, 0), line(1, 0, 2, 0)}, 0, true, false);
    QVERIFY(data.subdomains.isEmpty());
    for (const GeometryNode &n : data.nodes)
        QVERIFY(std::isfinite(n.point.x()) && std::isfinite(n.point.y()));
    // Concentric equal circles are one circle.
    const GeometryData twice = g.generate(circle(3) + circle(3), 0, true, false);
    // The same generator has already served two calls here, so this also shows that nothing of
    // them reaches a later result.
    QCOMPARE(twice.subdomains.size(), 1);
}

void TestSubdomainBuilding::randomDrawingsTileTheirFrame()
{
    // Whatever is drawn inside a frame, the regions that are not outlines of a
    // drawing (holes cut out) cover the frame exactly once.
    QRandomGenerator random(20240611);
    for (int run = 0; run < 40; ++run) {
        JsShapePtrList shapes = rectangle(0, 0, 100, 100);
        // Coordinates lie between 5 and 95, so no line touches the frame and its outline stays the
        // plain square.
        auto coordinate = [&] { return 5 + 90 * random.generateDouble(); };
        const int lines = 3 + random.bounded(12);
        for (int i = 0; i < lines; ++i)
            shapes << line(coordinate(), coordinate(), coordinate(), coordinate());
        const int arcs = random.bounded(4);
        for (int i = 0; i < arcs; ++i) {
            const double r = 2 + 10 * random.generateDouble();
            // Centres lie between 20 and 80 and radii stay below 12, so the arcs keep within 8 and
            // 92, clear of the frame.
            const QPointF c(20 + 60 * random.generateDouble(), 20 + 60 * random.generateDouble());
            const double a = 360 * random.generateDouble();
            shapes << arc(a, a + 30 + 330 * random.generateDouble(), r, c);
        }
        GeometryGenerator g;
        const GeometryData data = g.generate(shapes, 0, true, false);
        double covered = 0;
        for (int i = 0; i < data.subdomains.size(); ++i) {
            const Subdomain &s = *data.subdomains[i];
            QVERIFY(std::isfinite(s.area()) && s.area() >= -1e-9);
            QCOMPARE(s.id(), i + 1);
            // An outline covers the same ground as its faces, so adding it would count that area
            // twice.
            if (!s.isOuterContour())
                covered += s.area();
        }
        // The limit can be far tighter than the sag of arcs: both faces along an arc share its
        // chords, so what one loses the other gains, and the frame itself is straight.
        QVERIFY2(std::abs(covered - 10000) < 1e-6,
                 qPrintable(QStringLiteral("run %1: %2 regions cover %3").arg(run).arg(data.subdomains.size()).arg(covered, 0, 'g', 12)));
    }
}

void TestSubdomainBuilding::freeSegmentsArePainted()
{
    GeometryGenerator g;
    GeometryData data = g.generate(rectangle(0, 0, 2, 2) + JsShapePtrList{line(2, 2, 3, 3)}, 0, true, false);
    QImage image(60, 60, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // At 15 pixels a unit the free segment from (2, 2) to (3, 3) runs from pixel (30, 30) to (45,
    // 45), and (38, 38) lies about halfway along it.
    painter.scale(15, 15);
    data.drawProblems(&painter);
    painter.end();
    QVERIFY(image.pixelColor(38, 38) != QColor(Qt::white));
    // Free nodes are painted even when no free segment is left.
    data.freeSegments.clear();
    // The first picture is wiped so that its colours cannot satisfy the second check, and the
    // scale is set again because begin resets the painter.
    image.fill(Qt::white);
    painter.begin(&image);
    painter.scale(15, 15);
    data.drawProblems(&painter);
    painter.end();
    // The free node (3, 3) is at pixel (45, 45). With the segments cleared, only the node's mark
    // can colour a pixel 5 above it.
    QVERIFY(image.pixelColor(45, 40) != QColor(Qt::white));
}

QTEST_MAIN(TestSubdomainBuilding)
#include "tst_subdomainbuilding.moc"
