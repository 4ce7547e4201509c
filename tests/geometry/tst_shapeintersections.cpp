#include "geometry/jsshape.h"
#include "geometry/shapeintersections.h"

#include <QtTest>

#include <cmath>

namespace {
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
};

void TestShapeIntersections::lines_data()
{
    QTest::addColumn<QLineF>("a");
    QTest::addColumn<QLineF>("b");
    QTest::addColumn<QList<QPointF>>("expected");
    QTest::newRow("shared end") << QLineF(0, 0, 1, 1) << QLineF(1, 1, 2, 0) << QList<QPointF>{QPointF(1, 1)};
    QTest::newRow("equal") << QLineF(0, 0, 1, 0) << QLineF(0, 0, 1, 0)
                           << QList<QPointF>{QPointF(0, 0), QPointF(1, 0)};
    QTest::newRow("equal reversed") << QLineF(0, 0, 1, 0) << QLineF(1, 0, 0, 0)
                                    << QList<QPointF>{QPointF(0, 0), QPointF(1, 0)};
    QTest::newRow("crossing") << QLineF(0, -1, 0, 1) << QLineF(-1, 0, 1, 0) << QList<QPointF>{QPointF(0, 0)};
    QTest::newRow("overlap") << QLineF(0, 0, 4, 0) << QLineF(2, 0, 6, 0)
                             << QList<QPointF>{QPointF(2, 0), QPointF(4, 0)};
    QTest::newRow("apart") << QLineF(0, 0, 1, 0) << QLineF(0, 1, 1, 1) << QList<QPointF>();
    QTest::newRow("parallel boxes touch") << QLineF(0, 0, 0, 1) << QLineF(0, 2, 0, 3) << QList<QPointF>();
    QTest::newRow("T on an axis, zero tolerance") << QLineF(0, 0, 0, 2) << QLineF(-1, 1, 0, 1)
                                                  << QList<QPointF>{QPointF(0, 1)};
}

void TestShapeIntersections::lines()
{
    QFETCH(QLineF, a);
    QFETCH(QLineF, b);
    QFETCH(QList<QPointF>, expected);
    const double tolerance = QTest::currentDataTag() == QByteArray("T on an axis, zero tolerance") ? 0.0 : 1e-7;
    const QList<QPointF> points = intersectLines(JsLine(a), JsLine(b), tolerance);
    QCOMPARE(points.size(), expected.size());
    for (int i = 0; i < points.size(); ++i)
        QVERIFY(near(points[i], expected[i]));
}

void TestShapeIntersections::lineAndArc_data()
{
    QTest::addColumn<double>("angle2");
    QTest::addColumn<QList<QPointF>>("expected");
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
    const JsArc arc(350, 10, 1, QPointF());
    QVERIFY(isInArcAngleRange(arc, QPointF(1, 0), 1e-7));
    QVERIFY(!isInArcAngleRange(arc, QPointF(-1, 0), 1e-7));
    QVERIFY(isInArcAngleRange(arc, QPointF(1, -1e-9), 1e-7));
    // A full circle covers every direction; an arc ending at 360 covers 0.
    QVERIFY(isInArcAngleRange(JsArc(0, 360, 1, QPointF()), QPointF(0, -1), 1e-7));
    QVERIFY(isInArcAngleRange(JsArc(300, 360, 1, QPointF()), QPointF(1, 0), 1e-7));
    // A vertical line crossing the arc across 0 degrees.
    const QList<QPointF> points = intersectLineArc(JsLine(QPointF(0.99, -1), QPointF(0.99, 1)), arc, 1e-7);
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
    QVERIFY(!touch.isEmpty());
    for (const QPointF &p : touch)
        QVERIFY(near(p, QPointF(1, 0), 1e-6));
}

QTEST_MAIN(TestShapeIntersections)
#include "tst_shapeintersections.moc"
