/*
 * Runs Qt Test cases on the numeric edges of the geometry functions: angles, ring areas and
 * nesting depths, centroids, clipping, circle intersections, text and rounding. A slot ending in
 * _data fills a table, and the slot of the same name then runs once per row and reads the row with
 * QFETCH. Each slot builds its own input, so no state passes between tests and their order does
 * not matter. The ring depth tests also hold the fast search against a plain loop over all pairs,
 * defined here as a reference.
 */
#include "geometry/geometryutils.h"
#include "geometry/polarpoint.h"

#include <QLineF>
#include <QPainterPath>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <limits>

// Several slots share the name of the function they test and hide it inside the class, so calls
// such as ::normalizeAngle need the leading colons to reach the free function.
class TestGeometryUtils : public QObject
{
    Q_OBJECT

private slots:
    void normalizeAngle_data();
    void normalizeAngle();
    void directionAngleSnapsBelowAxis();
    void polarPoint();
    void fuzzyRanges();
    void angleInSectorAcrossZero_data();
    void angleInSectorAcrossZero();
    void areas();
    void areaOfPathWithHole();
    void depthsOfManyHoles();
    void depthsAsEveryPairTells_data();
    void depthsAsEveryPairTells();
    void pairsOfNestedRingsCountedToALimit();
    void centroids();
    void clipSegmentToDisc_data();
    void clipSegmentToDisc();
    void closestPoint();
    void circleIntersections();
    void degenerateCircles();
    void pointText();
    void roundHalfUp_data();
    void roundHalfUp();
};

void TestGeometryUtils::normalizeAngle_data()
{
    QTest::addColumn<double>("angle");
    QTest::addColumn<double>("expected");
    // QCOMPARE on doubles is relative, so an expected 0.0 has to be met exactly. This row and
    // "-3e-5" bracket the snap to zero: -1e-6 becomes 0, while -3e-5 must stay just below 360.
    QTest::newRow("tiny negative") << -1e-6 << 0.0;
    QTest::newRow("360") << 360.0 << 0.0;
    QTest::newRow("720") << 720.0 << 0.0;
    QTest::newRow("450") << 450.0 << 90.0;
    QTest::newRow("-90") << -90.0 << 270.0;
    // Below -360 the result still lies in [0, 360).
    QTest::newRow("-400") << -400.0 << 320.0;
    QTest::newRow("-3e-5") << -3e-5 << 360.0 - 3e-5;
    // 1e9 + 30 leaves 310 after whole turns of 360, so many turns must come off without losing the
    // remainder.
    QTest::newRow("huge") << 1e9 + 30.0 << std::fmod(1e9 + 30.0, 360.0);
}

void TestGeometryUtils::normalizeAngle()
{
    QFETCH(double, angle);
    QFETCH(double, expected);
    const double result = ::normalizeAngle(angle);
    // The range is half open: 360 itself is not a valid result. A NaN fails here too, since both
    // comparisons are then false.
    QVERIFY(result >= 0 && result < 360);
    QCOMPARE(result, expected);
}

void TestGeometryUtils::directionAngleSnapsBelowAxis()
{
    // The direction is about 5.7e-8 degrees below the axis and must give 0, not a value just under
    // 360. The same tilt above the axis, tested next, is kept as it is, so the snap works on one
    // side only.
    QCOMPARE(directionAngle(QPointF(0, 0), QPointF(1, -1e-9)), 0.0);
    const double above = directionAngle(QPointF(0, 0), QPointF(1, 1e-9));
    QVERIFY(above > 0 && above < 1e-6);
    // Coincident points have no direction; the agreed answer is 0.
    QCOMPARE(directionAngle(QPointF(2, 2), QPointF(2, 2)), 0.0);
    QCOMPARE(directionAngle(QPointF(0, 0), QPointF(-1, -1)), 225.0);
    // Angles grow from +x towards +y, so a line towards negative y has 270. QLineF::angle() counts
    // the other way and would give 90 here.
    QCOMPARE(lineAngle(QLineF(0, 0, 0, -3)), 270.0);
}

void TestGeometryUtils::polarPoint()
{
    const PolarPoint origin(QPointF(0, 0));
    QCOMPARE(origin.radius, 0.0);
    QCOMPARE(origin.angle, 0.0);
    QVERIFY(origin.isNull());
    QCOMPARE(PolarPoint(QPointF(0, -2)).angle, 270.0);
    QCOMPARE(PolarPoint(1, 90).toPoint(), QPointF(0, 1));
    // The QPointF comparison above tolerates tiny differences, but a double compared with 0.0 does
    // not. This demands an exact zero, where a plain cosine of 90 degrees in radians leaves about
    // 6e-17.
    QCOMPARE(PolarPoint(1, 90).toPoint().x(), 0.0);
    QCOMPARE(PolarPoint(1, 180).toPoint().y(), 0.0);
    QCOMPARE(PolarPoint(2, 45).toString(), QStringLiteral("(A:45\u00b0 R:2)"));
    // A known polar form: (12.34567, -0.5).
    const PolarPoint p(QPointF(12.34567, -0.5));
    QVERIFY(std::abs(p.radius - 12.355791) < 1e-6);
    // The point lies in the fourth quadrant, about 2.32 degrees below the axis, so its angle is
    // reported as 357.68 and not as a negative one.
    QVERIFY(std::abs(p.angle - 357.680) < 1e-3);
}

void TestGeometryUtils::fuzzyRanges()
{
    // The arguments are lower bound, value, upper bound, and both bounds belong to the range.
    QVERIFY(fuzzyInRange(0, 0, 90));
    QVERIFY(!fuzzyInRange(0, -1e-9, 90));
    QVERIFY(fuzzyInRange(0, 90, 90));
    QVERIFY(fuzzyLessOrEqual(1.0, 1.0 + 1e-14));
    QVERIFY(!fuzzyLessOrEqual(1.0 + 1e-9, 1.0));
    // These two lines bracket the tolerance per coordinate near zero: 1e-13 counts as equal, 1e-11
    // does not.
    QVERIFY(fuzzyComparePoints(QPointF(0, 1), QPointF(1e-13, 1)));
    QVERIFY(!fuzzyComparePoints(QPointF(0, 1), QPointF(1e-11, 1)));
}

void TestGeometryUtils::angleInSectorAcrossZero_data()
{
    QTest::addColumn<double>("angle");
    QTest::addColumn<double>("border1");
    QTest::addColumn<double>("border2");
    QTest::addColumn<bool>("inside");
    QTest::newRow("plain inside") << 45.0 << 0.0 << 90.0 << true;
    QTest::newRow("plain outside") << 100.0 << 0.0 << 90.0 << false;
    // An angle 1e-6 below a border at 0 counts as lying on it, although its number is far above
    // 90.
    QTest::newRow("just below zero border") << 359.999999 << 0.0 << 90.0 << true;
    // With border1 greater than border2 the sector runs up from 330 through 360 to 30, so 5 and
    // 345 are inside and 180 is not.
    QTest::newRow("across zero inside") << 5.0 << 330.0 << 30.0 << true;
    QTest::newRow("across zero inside high") << 345.0 << 330.0 << 30.0 << true;
    QTest::newRow("across zero outside") << 180.0 << 330.0 << 30.0 << false;
    // Borders 0 and 360 mean the whole circle. Reducing 360 to 0 first would shrink the sector to
    // a single direction.
    QTest::newRow("full circle") << 200.0 << 0.0 << 360.0 << true;
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << 0.0 << 90.0 << false;
}

void TestGeometryUtils::angleInSectorAcrossZero()
{
    QFETCH(double, angle);
    QFETCH(double, border1);
    QFETCH(double, border2);
    QFETCH(bool, inside);
    QCOMPARE(angleInSector(angle, border1, border2), inside);
}

void TestGeometryUtils::areas()
{
    QPainterPath square;
    square.addPolygon(QPolygonF({QPointF(0, 0), QPointF(1, 0), QPointF(1, 1), QPointF(0, 1), QPointF(0, 0)}));
    QCOMPARE(pathArea(square), 1.0);
    // Walking the outline backwards must not change the area; only signedPolygonArea keeps the
    // direction, as the last two checks show.
    QCOMPARE(pathArea(square.toReversed()), 1.0);
    QCOMPARE(pathArea(QPainterPath()), 0.0);
    const QVector<QPointF> four{QPointF(0, 0), QPointF(1, 0), QPointF(1, 1), QPointF(0, 1)};
    QCOMPARE(polygonArea(four), 1.0);
    // Repeating the first point at the end adds an edge of no length, so open and closed lists
    // give the same area.
    QCOMPARE(polygonArea(four + QVector<QPointF>{QPointF(0, 0)}), 1.0);
    QCOMPARE(polygonArea({QPointF(0, 0), QPointF(1, 1)}), 0.0);
    QCOMPARE(signedPolygonArea(four), 1.0);
    QCOMPARE(signedPolygonArea({QPointF(0, 0), QPointF(0, 1), QPointF(1, 1), QPointF(1, 0)}), -1.0);
}

void TestGeometryUtils::areaOfPathWithHole()
{
    // An outer square of side 4 with a unit square hole: a second subpath must
    // not be joined to the first one.
    QPainterPath path;
    // With the odd-even rule the inner square is a hole whichever way it is drawn: 16 - 1 = 15.
    path.setFillRule(Qt::OddEvenFill);
    path.addRect(0, 0, 4, 4);
    path.addRect(1, 1, 1, 1);
    QCOMPARE(pathArea(path), 15.0);
    // Two separate squares add up.
    QPainterPath two;
    two.addRect(0, 0, 1, 1);
    two.addRect(5, 5, 2, 2);
    QCOMPARE(pathArea(two), 5.0);
    // The centroid of the holed square moves away from the hole.
    const QPointF c = pathCentroid(path);
    // Area times centre, less the same for the hole, over the remaining area: (16 * 2 - 1 * 1.5) /
    // 15 is about 2.033, a little past the middle at 2.
    QVERIFY(std::abs(c.x() - (16 * 2 - 1.5) / 15) < 1e-12);
    QVERIFY(std::abs(c.y() - (16 * 2 - 1.5) / 15) < 1e-12);
}

// A region with thousands of small holes (an iron part with as many circles
// cut out): each ring is tried against the rings whose bounds meet its own,
// not against every other ring, and its depth is the same.
void TestGeometryUtils::depthsOfManyHoles()
{
    QList<QPolygonF> rings;
    rings << QPolygonF(QRectF(-1, -1, 202, 82)); // the outline
    for (int i = 0; i < 4000; ++i)
        rings << QPolygonF(QRectF(2.0 * (i % 100), 2.0 * (i / 100), 1, 1));
    // The island lies in the first hole and in the outline, hence its depth of 2.
    rings << QPolygonF(QRectF(0.25, 0.25, 0.5, 0.5)); // an island in the first hole
    qint64 pairs = 0;
    const QVector<int> depth = ringDepths(rings, &pairs);
    QCOMPARE(depth.size(), rings.size());
    QCOMPARE(depth.first(), 0);
    QCOMPARE(depth.last(), 2);
    QCOMPARE(int(std::count(depth.begin(), depth.end(), 1)), 4000);
    // The limit is 16 * 4002 = 64032 tries, where testing every ring against every other would
    // take about 16 million.
    QVERIFY2(pairs <= 16 * rings.size(), qPrintable(QString::number(pairs)));
}

namespace {
// Every ring tried against every other by the rule ringDepths applies.
QVector<int> depthsTriedPairByPair(const QList<QPolygonF> &rings)
{
    QVector<int> depth(rings.size(), 0);
    for (int i = 0; i < rings.size(); ++i)
        for (int j = 0; j < rings.size(); ++j) {
            // A ring of fewer than three points encloses nothing, but it can still lie inside
            // others and get a depth itself.
            if (i == j || rings[j].size() < 3)
                continue;
            for (const QPointF &p : rings[i]) {
                // QPolygonF::contains looks for an equal vertex, not for a point within the area.
                // A shared vertex lies on the border and tells nothing, so the next one is tried;
                // if all are shared, the depth is not raised.
                if (rings[j].contains(p))
                    continue;
                if (rings[j].boundingRect().contains(p) && rings[j].containsPoint(p, Qt::OddEvenFill))
                    ++depth[i];
                // One vertex that is not shared settles the pair. That is enough for rings that do
                // not cross, since one is then wholly inside or wholly outside the other.
                break;
            }
        }
    return depth;
}

// A C-shaped ring of half-size s and thickness t, opening to the right.
QPolygonF cRing(double s, double t, double w)
{
    // u is the half-size of the inner edge and w half the height of the opening. The list runs
    // round the outer edge from (s, w) to (s, -w) and back along the inner one, 12 vertices in
    // all.
    const double u = s - t;
    return QPolygonF({QPointF(s, w), QPointF(s, s), QPointF(-s, s), QPointF(-s, -s), QPointF(s, -s), QPointF(s, -w),
                      QPointF(u, -w), QPointF(u, -u), QPointF(-u, -u), QPointF(-u, u), QPointF(u, u), QPointF(u, w)});
}
} // namespace

void TestGeometryUtils::depthsAsEveryPairTells_data()
{
    QTest::addColumn<QList<QPolygonF>>("rings");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Square k lies inside the 12 - k larger ones, so depths run from 11 for the smallest to 0.
    QList<QPolygonF> nested;
    for (int k = 1; k <= 12; ++k)
        nested << QPolygonF(QRectF(-k, -k, 2 * k, 2 * k));
    QTest::newRow("nested squares") << nested;
    QList<QPolygonF> cs;
    for (int k = 1; k <= 12; ++k)
        cs << cRing(k, 0.3, 0.2);
    // The small rectangle sits in the opening of the C with half-size 11, which spans x from 10.7
    // to 11. It is within the bounds of that C and the next but in neither, so only the big square
    // counts and its depth is 1.
    cs << QPolygonF(QRectF(-20, -20, 40, 40)) << QPolygonF(QRectF(10.8, -0.1, 0.1, 0.2));
    QTest::newRow("nested C shapes, an island in an opening") << cs;
    // A ring whose first vertex is a vertex of the other (within QPointF's
    // fuzzy equality, just outside the other's bounds): its next vertex decides.
    QTest::newRow("first vertex shared")
        << QList<QPolygonF>{QPolygonF(QRectF(0, 0, 10, 10)),
                            QPolygonF({QPointF(0, 0), QPointF(5, 1), QPointF(5, 5), QPointF(1, 5)}),
                            QPolygonF({QPointF(-1e-13, 10), QPointF(3, 9), QPointF(2, 8)}),
                            QPolygonF({QPointF(10 + 5e-12, 10), QPointF(9, 9), QPointF(9, 8)}),
                            QPolygonF({QPointF(10 + 5e-11, 5), QPointF(9, 5), QPointF(9, 4)})};
    // Comparisons with NaN are false and infinite bounds meet everything, so a search by bounds
    // could easily part from the plain loop here. The last three rings have none, one and two
    // points.
    QTest::newRow("not finite")
        << QList<QPolygonF>{QPolygonF(QRectF(0, 0, 10, 10)),
                            QPolygonF({QPointF(nan, 1), QPointF(2, 2), QPointF(2, 3)}),
                            QPolygonF({QPointF(1, 1), QPointF(inf, 2), QPointF(2, 3)}),
                            QPolygonF({QPointF(1, 1), QPointF(2, 1), QPointF(2, nan)}),
                            QPolygonF({QPointF(3, 3), QPointF(4, 3), QPointF(4, 4)}),
                            QPolygonF({QPointF(-inf, -inf), QPointF(inf, -inf), QPointF(inf, inf), QPointF(-inf, inf)}),
                            QPolygonF(), QPolygonF(QVector<QPointF>{QPointF(5, 5)}), QPolygonF(QVector<QPointF>{QPointF(5, 5), QPointF(6, 5)})};
}

void TestGeometryUtils::depthsAsEveryPairTells()
{
    QFETCH(QList<QPolygonF>, rings);
    QCOMPARE(ringDepths(rings), depthsTriedPairByPair(rings));
}

void TestGeometryUtils::pairsOfNestedRingsCountedToALimit()
{
    // Nested C shapes: each ring's first vertex lies within the bounds of all
    // the larger ones, which the pair count shows, and counting the work stops
    // soon after the limit.
    QList<QPolygonF> rings;
    const int count = 400;
    for (int k = 1; k <= count; ++k)
        rings << cRing(k, 0.3, 0.2);
    qint64 tried = 0;
    const QVector<int> depth = ringDepths(rings, &tried);
    // The first vertex of ring k, (k, 0.2), falls in the hollow of each larger C, whose inner edge
    // starts at k + 0.7 or beyond, so no ring is inside another.
    QCOMPARE(int(std::count(depth.begin(), depth.end(), 0)), count);
    // Ring k is tried against the 400 - k larger ones, which sums to 400 * 399 / 2 = 79800 pairs.
    QCOMPARE(tried, qint64(count) * (count - 1) / 2);
    // Each pair walks the 12 vertices of the ring tried against.
    QCOMPARE(ringDepthWork(rings, 12 * tried), 12 * tried);
    int crowded = -1;
    const qint64 counted = ringDepthWork(rings, 1000, &crowded);
    // The count has to pass the limit to show that it was exceeded, but by no more than one ring
    // tried against all 400, which is 12 * 400 = 4800 steps.
    QVERIFY2(counted > 1000 && counted <= 1000 + 12 * count, qPrintable(QString::number(counted)));
    // crowded starts at -1, so this shows that it was set to a valid index into rings.
    QVERIFY(crowded >= 0 && crowded < count);
}

void TestGeometryUtils::centroids()
{
    QPainterPath square;
    // The outline is left open on purpose: the missing last edge must be implied.
    square.addPolygon(QPolygonF({QPointF(0, 0), QPointF(2, 0), QPointF(2, 2), QPointF(0, 2)}));
    QCOMPARE(pathCentroid(square), QPointF(1, 1));
    QPainterPath line;
    line.moveTo(3, 3);
    line.lineTo(4, 4);
    line.lineTo(5, 5);
    // A straight line has no area to divide by, so the first point stands in, not the middle at
    // (4, 4).
    QCOMPARE(pathCentroid(line), QPointF(3, 3));
    QCOMPARE(pathCentroid(QPainterPath()), QPointF(0, 0));
}

void TestGeometryUtils::clipSegmentToDisc_data()
{
    QTest::addColumn<QLineF>("segment");
    QTest::addColumn<QList<QPointF>>("expected");
    // The disc is the unit disc around the origin. Points come in the direction of the segment,
    // and an end that lies inside is returned itself.
    QTest::newRow("through") << QLineF(-2, 0, 2, 0) << QList<QPointF>{QPointF(-1, 0), QPointF(1, 0)};
    QTest::newRow("from inside") << QLineF(0, 0, 2, 0) << QList<QPointF>{QPointF(0, 0), QPointF(1, 0)};
    // A touch gives one point, not the same point twice.
    QTest::newRow("tangent") << QLineF(-2, 1, 2, 1) << QList<QPointF>{QPointF(0, 1)};
    QTest::newRow("outside") << QLineF(-2, 2, 2, 2) << QList<QPointF>();
    QTest::newRow("inside") << QLineF(-0.5, 0, 0.5, 0) << QList<QPointF>{QPointF(-0.5, 0), QPointF(0.5, 0)};
    QTest::newRow("zero length outside") << QLineF(3, 3, 3, 3) << QList<QPointF>();
}

void TestGeometryUtils::clipSegmentToDisc()
{
    QFETCH(QLineF, segment);
    QFETCH(QList<QPointF>, expected);
    QList<QPointF> points;
    ::clipSegmentToDisc(segment.x1(), segment.y1(), segment.x2(), segment.y2(), 0, 0, 1, points);
    // QCOMPARE leaves the function when it fails, so the loop below never indexes past the end of
    // expected.
    QCOMPARE(points.size(), expected.size());
    for (int i = 0; i < points.size(); ++i) {
        QVERIFY2(std::abs(points[i].x() - expected[i].x()) < 1e-12, qPrintable(QString::number(i)));
        QVERIFY(std::abs(points[i].y() - expected[i].y()) < 1e-12);
    }
}

void TestGeometryUtils::closestPoint()
{
    const QPointF segment[2] = {QPointF(0, 0), QPointF(2, 0)};
    // The projection of (3, 5) falls at 1.5 times the segment's length and is held to its end.
    QCOMPARE(closestPointOnSegment(segment, QPointF(3, 5)), QPointF(2, 0));
    QCOMPARE(closestPointOnSegment(segment, QPointF(1, 5)), QPointF(1, 0));
    QCOMPARE(closestPointOnSegment(segment, QPointF(-1, 5)), QPointF(0, 0));
    // A segment of no length would mean dividing by zero in the projection; its single point is
    // the answer.
    const QPointF point[2] = {QPointF(1, 1), QPointF(1, 1)};
    QCOMPARE(closestPointOnSegment(point, QPointF(4, 4)), QPointF(1, 1));
    QCOMPARE(squaredDistanceToSegment(0, 0, 2, 0, 1, 3), 9.0);
    QCOMPARE(squaredDistanceToSegment(0, 0, 2, 0, 3, 0), 1.0);
    // A segment only 1e-6 long must still give the full precision: the point is 2 above its start,
    // so 4.
    QCOMPARE(squaredDistanceToSegment(1, 1, 1 + 1e-6, 1, 1, 3), 4.0);
}

void TestGeometryUtils::circleIntersections()
{
    const QVector<Circle> circles{Circle{QPointF(0, 0), 1}, Circle{QPointF(1, 0), 1}};
    QVector<QPointF> points;
    ::circleIntersections(circles.begin(), circles.end(), points);
    QCOMPARE(points.size(), 2);
    QVERIFY(std::abs(points[0].x() - 0.5) < 1e-12 && std::abs(points[0].y() - std::sqrt(0.75)) < 1e-12);
    QVERIFY(std::abs(points[1].x() - 0.5) < 1e-12 && std::abs(points[1].y() + std::sqrt(0.75)) < 1e-12);

    // Touching circles give their point twice; far ones nothing.
    const QVector<Circle> touching{Circle{QPointF(0, 0), 1}, Circle{QPointF(2, 0), 1}, Circle{QPointF(10, 0), 1}};
    points.clear();
    ::circleIntersections(touching.begin(), touching.end(), points);
    // The third circle is too far from both others to add anything, so both points come from the
    // touching pair.
    QCOMPARE(points.size(), 2);
    for (const QPointF &p : points) {
        QVERIFY(std::isfinite(p.x()) && std::isfinite(p.y()));
        // The bound on y is looser because y comes from the root of a value near zero, where an
        // error of 1e-16 grows to 1e-8.
        QVERIFY(std::abs(p.x() - 1) < 1e-9 && std::abs(p.y()) < 1e-6);
    }
}

void TestGeometryUtils::degenerateCircles()
{
    QVector<QPointF> points;
    // Concentric equal circles and NaN input give no points, never NaN ones.
    circlePairIntersections(Circle{QPointF(1, 1), 2}, Circle{QPointF(1, 1), 2}, points);
    // The centres coincide but the radii differ, so there is still no line between centres to work
    // along.
    circlePairIntersections(Circle{QPointF(1, 1), 2}, Circle{QPointF(1, 1), 3}, points);
    circlePairIntersections(Circle{QPointF(std::nan(""), 0), 1}, Circle{QPointF(0, 0), 1}, points);
    QVERIFY(points.isEmpty());
    // Rounding in a touch: 0.1 + 0.2 is not 0.3.
    circlePairIntersections(Circle{QPointF(0, 0), 0.1}, Circle{QPointF(0.3, 0), 0.2}, points);
    // In doubles 0.1 + 0.2 comes out slightly above 0.3, so either no points or some are accepted
    // here, as long as they are finite.
    for (const QPointF &p : points)
        QVERIFY(std::isfinite(p.x()) && std::isfinite(p.y()));
}

void TestGeometryUtils::pointText()
{
    // Coordinates are written with nine fixed decimals, trailing zeros included.
    QCOMPARE(pointToString(QPointF(1, 2.5)), QStringLiteral("(1.000000000, 2.500000000)"));
    QCOMPARE(pointToString(QPointF(-2, 0)), QStringLiteral("(-2.000000000, 0.000000000)"));
}

void TestGeometryUtils::roundHalfUp_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("expected");
    QTest::newRow("2.5") << 2.5 << 3;
    // Halves go towards positive infinity: -2.5 gives -2, where std::round would give -3.
    QTest::newRow("-2.5") << -2.5 << -2;
    QTest::newRow("17.99999") << 17.99999 << 18;
    QTest::newRow("-0.4") << -0.4 << 0;
    // Converting a double outside the range of int is undefined in C++, so such values must be
    // held to the nearest limit first, and NaN must give 0.
    QTest::newRow("beyond int") << 1e300 << std::numeric_limits<int>::max();
    QTest::newRow("below int") << -1e300 << std::numeric_limits<int>::min();
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << std::numeric_limits<int>::max();
    QTest::newRow("nan") << std::nan("") << 0;
}

void TestGeometryUtils::roundHalfUp()
{
    QFETCH(double, value);
    QFETCH(int, expected);
    QCOMPARE(::roundHalfUp(value), expected);
}

// The class is defined in a .cpp file, so the generated .moc has to be included after it for
// Q_OBJECT to link.
QTEST_MAIN(TestGeometryUtils)
#include "tst_geometryutils.moc"
