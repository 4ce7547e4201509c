/*
 * Checks the functions that intersect lines and circular arcs, and the two ways of asking whether
 * a point lies in an arc's angle range. Each _data slot fills a table whose rows Qt Test feeds one
 * at a time to the slot of the same name; the other slots build their shapes in place. Expected
 * points are compared by index, so the order of the returned points matters as well as their
 * number. The last test plays a cheap test, prepared once per arc, against the exact one.
 */
#include "geometry/jsshape.h"
#include "geometry/shapeintersections.h"

#include <QtTest>

#include <cmath>

namespace {
// Compares x and y separately, so the accepted region is a square of half side eps. A NaN
// coordinate makes the comparison false, so a NaN point can't pass as near.
bool near(const QPointF &a, const QPointF &b, double eps = 1e-9)
{
    return std::abs(a.x() - b.x()) <= eps && std::abs(a.y() - b.y()) <= eps;
}
} // namespace

class TestShapeIntersections : public QObject
{
    Q_OBJECT

private slots:
    void lines_data();
    void lines();
    void lineAndArc_data();
    void lineAndArc();
    void arcRangeAcrossZero();
    void arcs();
    void degenerateArcs();
    void surelyOutsideArcRange_data();
    void surelyOutsideArcRange();
};

void TestShapeIntersections::lines_data()
{
    QTest::addColumn<QLineF>("a");
    QTest::addColumn<QLineF>("b");
    QTest::addColumn<QList<QPointF>>("expected");
    QTest::newRow("shared end") << QLineF(0, 0, 1, 1) << QLineF(1, 1, 2, 0) << QList<QPointF>{QPointF(1, 1)};
    QTest::newRow("equal") << QLineF(0, 0, 1, 0) << QLineF(0, 0, 1, 0)
                           << QList<QPointF>{QPointF(0, 0), QPointF(1, 0)};
    // The points come in the order of the first line, (0, 0) then (1, 0), though the second line
    // runs the other way.
    QTest::newRow("equal reversed") << QLineF(0, 0, 1, 0) << QLineF(1, 0, 0, 0)
                                    << QList<QPointF>{QPointF(0, 0), QPointF(1, 0)};
    QTest::newRow("crossing") << QLineF(0, -1, 0, 1) << QLineF(-1, 0, 1, 0) << QList<QPointF>{QPointF(0, 0)};
    QTest::newRow("overlap") << QLineF(0, 0, 4, 0) << QLineF(2, 0, 6, 0)
                             << QList<QPointF>{QPointF(2, 0), QPointF(4, 0)};
    QTest::newRow("apart") << QLineF(0, 0, 1, 0) << QLineF(0, 1, 1, 1) << QList<QPointF>();
    // Both lines lie on x = 0, but one covers y from 0 to 1 and the other from 2 to 3. Being on
    // the same infinite line must not be enough to give points.
    QTest::newRow("parallel boxes touch") << QLineF(0, 0, 0, 1) << QLineF(0, 2, 0, 3) << QList<QPointF>();
    QTest::newRow("T on an axis, zero tolerance") << QLineF(0, 0, 0, 2) << QLineF(-1, 1, 0, 1)
                                                  << QList<QPointF>{QPointF(0, 1)};
}

void TestShapeIntersections::lines()
{
    QFETCH(QLineF, a);
    QFETCH(QLineF, b);
    QFETCH(QList<QPointF>, expected);
    // The tolerance is picked by row name, not by a column. The text must match the row in
    // lines_data exactly: renaming it there would run the case at 1e-7 and lose the check at zero.
    const double tolerance = QTest::currentDataTag() == QByteArray("T on an axis, zero tolerance") ? 0.0 : 1e-7;
    const QList<QPointF> points = intersectLines(JsLine(a), JsLine(b), tolerance);
    // A failed QCOMPARE leaves the slot, so the loop below can't index past the end of the shorter
    // list.
    QCOMPARE(points.size(), expected.size());
    for (int i = 0; i < points.size(); ++i)
        QVERIFY(near(points[i], expected[i]));
}

void TestShapeIntersections::lineAndArc_data()
{
    QTest::addColumn<double>("angle2");
    QTest::addColumn<QList<QPointF>>("expected");
    // At height 5 a circle of radius 10 has x = +-sqrt(100 - 25), about 8.66. The right point lies
    // at 30 degrees and the left one at 150, so the arc ending at 90 keeps just the right one.
    const double x = std::sqrt(75.0);
    QTest::newRow("half circle") << 180.0 << QList<QPointF>{QPointF(-x, 5), QPointF(x, 5)};
    QTest::newRow("quarter") << 90.0 << QList<QPointF>{QPointF(x, 5)};
}

void TestShapeIntersections::lineAndArc()
{
    QFETCH(double, angle2);
    QFETCH(QList<QPointF>, expected);
    const QList<QPointF> points =
        intersectLineArc(JsLine(QPointF(-20, 5), QPointF(20, 5)), JsArc(0, angle2, 10, QPointF()), 1e-7);
    QCOMPARE(points.size(), expected.size());
    for (int i = 0; i < points.size(); ++i)
        QVERIFY(near(points[i], expected[i]));
}

void TestShapeIntersections::arcRangeAcrossZero()
{
    // The first angle is the larger one: the arc runs 20 degrees counterclockwise through 0, so a
    // plain angle1 <= a <= angle2 test would reject every point of it.
    const JsArc arc(350, 10, 1, QPointF());
    QVERIFY(isInArcAngleRange(arc, QPointF(1, 0), 1e-7));
    QVERIFY(!isInArcAngleRange(arc, QPointF(-1, 0), 1e-7));
    QVERIFY(isInArcAngleRange(arc, QPointF(1, -1e-9), 1e-7));
    // A full circle covers every direction; an arc ending at 360 covers 0.
    QVERIFY(isInArcAngleRange(JsArc(0, 360, 1, QPointF()), QPointF(0, -1), 1e-7));
    QVERIFY(isInArcAngleRange(JsArc(300, 360, 1, QPointF()), QPointF(1, 0), 1e-7));
    // A vertical line crossing the arc across 0 degrees.
    const QList<QPointF> points = intersectLineArc(JsLine(QPointF(0.99, -1), QPointF(0.99, 1)), arc, 1e-7);
    // At x = 0.99 the unit circle has y of about +-0.141, which is 8.1 degrees either side of 0
    // and so inside the 10 degrees on both sides.
    QCOMPARE(points.size(), 2);
}

void TestShapeIntersections::arcs()
{
    // Unit circles at (0, 0) and (1, 0) cross at (0.5, +-0.866); the upper
    // halves share only the upper point.
    const double h = std::sqrt(0.75);
    QList<QPointF> points = intersectArcs(JsArc(0, 180, 1, QPointF(0, 0)), JsArc(0, 180, 1, QPointF(1, 0)), 1e-7);
    QCOMPARE(points.size(), 1);
    QVERIFY(near(points[0], QPointF(0.5, h)));
    points = intersectArcs(JsArc(0, 360, 1, QPointF(0, 0)), JsArc(0, 360, 1, QPointF(1, 0)), 1e-7);
    QCOMPARE(points.size(), 2);
    QVERIFY(near(points[0], QPointF(0.5, h)));
    QVERIFY(near(points[1], QPointF(0.5, -h)));
    // The centres are 5 apart while the radii add up to 2, so even the full circles don't meet.
    QVERIFY(intersectArcs(JsArc(0, 90, 1, QPointF()), JsArc(0, 90, 1, QPointF(5, 0)), 1e-7).isEmpty());
}

void TestShapeIntersections::degenerateArcs()
{
    // Concentric arcs give nothing, whatever their radii, and never NaN points.
    QVERIFY(intersectArcs(JsArc(0, 90, 1, QPointF()), JsArc(45, 135, 1, QPointF()), 1e-7).isEmpty());
    QVERIFY(intersectArcs(JsArc(0, 90, 1, QPointF()), JsArc(0, 90, 2, QPointF()), 1e-7).isEmpty());
    QVERIFY(intersectArcs(JsArc(0, 90, std::nan(""), QPointF()), JsArc(0, 90, 1, QPointF(1, 0)), 1e-7).isEmpty());
    QVERIFY(intersectLineArc(JsLine(QPointF(0, 0), QPointF(std::nan(""), 1)), JsArc(0, 90, 1, QPointF()), 1e-7)
                .isEmpty());
    // Touching circles meet in one point.
    const QList<QPointF> touch = intersectArcs(JsArc(0, 360, 1, QPointF()), JsArc(0, 360, 1, QPointF(2, 0)), 1e-7);
    // The number of points is left open, since rounding may split a touching point into two close
    // ones. The wider eps is needed because an error of 1e-16 under a square root grows to 1e-8.
    QVERIFY(!touch.isEmpty());
    for (const QPointF &p : touch)
        QVERIFY(near(p, QPointF(1, 0), 1e-6));
}

void TestShapeIntersections::surelyOutsideArcRange_data()
{
    QTest::addColumn<double>("angle1");
    QTest::addColumn<double>("angle2");
    QTest::addColumn<double>("radius");
    QTest::addColumn<QPointF>("center");
    QTest::addColumn<double>("tolerance");
    QTest::newRow("eighth") << 10.0 << 55.0 << 50.0 << QPointF(0, 0) << 1e-3;
    QTest::newRow("across zero") << 350.0 << 20.0 << 5.0 << QPointF(3, -2) << 1e-4;
    QTest::newRow("more than half") << 30.0 << 300.0 << 20.0 << QPointF(-1, 4) << 1e-3;
    QTest::newRow("negative angles") << -45.0 << 45.0 << 50.0 << QPointF(0, 0.01) << 1e-3;
    QTest::newRow("ends on the axes") << 0.0 << 90.0 << 1e-3 << QPointF(0, 0) << 1e-6;
    // The arc is only about 0.017 long (0.0001 degrees at radius 1e4), shorter than the tolerance
    // of 0.1, so the areas around its two ends overlap and cover all of it.
    QTest::newRow("tiny span") << 89.9999 << 90.0 << 1e4 << QPointF(-2e4, 3e4) << 0.1;
    QTest::newRow("nearly a turn") << 0.001 << 359.998 << 2.0 << QPointF(1, 1) << 1e-5;
    QTest::newRow("far from the origin") << 100.0 << 170.0 << 0.5 << QPointF(1e6, -1e6) << 1e-3;
}

// The cheap test sets aside only points that isInArcAngleRange takes as off
// the arc: none within the tolerance of an end or on the arc, and does set
// aside points plainly off it.
void TestShapeIntersections::surelyOutsideArcRange()
{
    QFETCH(double, angle1);
    QFETCH(double, angle2);
    QFETCH(double, radius);
    QFETCH(QPointF, center);
    QFETCH(double, tolerance);
    const JsArc arc(angle1, angle2, radius, center);
    // The frame is built once and used for every point. It must get the same tolerance as
    // isInArcAngleRange below, or the two answers can't be compared.
    const ArcRangeFrame frame = arcRangeFrame(arc, tolerance);
    QVector<QPointF> points;
    auto at = [&](double angle, double r) {
        const double a = angle * M_PI / 180;
        return center + QPointF(r * std::cos(a), r * std::sin(a));
    };
    // Round the circle, on it and beside it, and about both ends: angles
    // just beyond them and points within (and just beyond) the tolerance.
    for (int i = 0; i < 720; ++i)
        for (double r : {radius, radius * (1 + 1e-9), radius * (1 - 1e-6)})
            points << at(i * 0.5, r);
    for (const QPointF &end : {arc.p1(), arc.p2()}) {
        // d counts in tolerances: 0.99 and 1.01 sit just inside and just outside the limit, in 16
        // directions 22.5 degrees apart.
        for (double d : {0.0, 0.5, 0.99, 1.0, 1.01, 2.0, 5.0})
            for (int k = 0; k < 16; ++k) {
                const double a = k * M_PI / 8;
                points << end + QPointF(d * tolerance * std::cos(a), d * tolerance * std::sin(a));
                // Squares: isInArcAngleRange takes the tolerance in x and y.
                const double box = d * tolerance / std::max(std::abs(std::cos(a)), std::abs(std::sin(a)));
                // Dividing by the larger of |cos| and |sin| makes the larger coordinate of the
                // offset equal d * tolerance. At 45 degrees that gives the corner of the square,
                // which the circle above doesn't reach.
                points << end + QPointF(box * std::cos(a), box * std::sin(a));
            }
    }
    for (double angle : {angle1, angle2})
        for (double e : {1e-12, 1e-9, 1e-7, 1e-6, 1e-5, 2e-5, 1e-4, 1e-3})
            points << at(angle - e, radius) << at(angle + e, radius);
    int setAside = 0;
    for (const QPointF &p : qAsConst(points)) {
        // Only one direction is checked: a point that isn't set aside may still be off the arc, as
        // the cheap test may leave doubtful points to the exact one.
        if (!isSurelyOutsideArcRange(frame, p))
            continue;
        ++setAside;
        QVERIFY2(!isInArcAngleRange(arc, p, tolerance),
                 qPrintable(QStringLiteral("(%1, %2) set aside").arg(p.x(), 0, 'g', 17).arg(p.y(), 0, 'g', 17)));
    }
    // The point across the centre from the middle of the arc is set aside.
    const double span = std::fmod(angle2 - angle1 + 720.0, 360.0);
    // For 350 to 20 the span is fmod(390, 360) = 30, and the probe lies at 350 + 15 + 180 = 545,
    // that is 185 degrees. For spans of 300 or more the opposite point gets close to the ends, so
    // nothing is demanded there.
    if (span < 300)
        QVERIFY(isSurelyOutsideArcRange(frame, at(angle1 + span / 2 + 180, radius)));
    QVERIFY(span >= 300 || setAside > 0);
}

// The moc include below must follow the class, because a class with Q_OBJECT is defined in this
// source file.
QTEST_MAIN(TestShapeIntersections)
#include "tst_shapeintersections.moc"
