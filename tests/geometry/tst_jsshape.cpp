#include "geometry/arcsegment.h"
#include "geometry/geometrymetatypes.h"
#include "geometry/geometryutils.h"
#include "geometry/jsshape.h"
#include "geometry/uniqueshapeindex.h"

#include <QBuffer>
#include <QDataStream>
#include <QtTest>

#include <cmath>
#include <limits>

class TestJsShape : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void spanAngle_data();
    void spanAngle();
    void nullShapes();
    void polyline();
    void polylineOfDegenerateArcs();
    void threePointArc_data();
    void threePointArc();
    void threePointArcRejectsDegeneratePoints_data();
    void threePointArcRejectsDegeneratePoints();
    void arcFromSegment();
    void texts();
    void equality();
    void indexOfArcsAboutOneCentre();
    void indexOfShapesSharingEndsOrCentres_data();
    void indexOfShapesSharingEndsOrCentres();
    void indexOfRoundValues();
    void indexOfAListWithCopies();
    void streamRoundTrip();
    void streamRecordLayout();
    void streamRejectsNegativeCount();
    void variants();
};

void TestJsShape::initTestCase()
{
    registerGeometryMetaTypes();
}

void TestJsShape::spanAngle_data()
{
    QTest::addColumn<double>("angle1");
    QTest::addColumn<double>("angle2");
    QTest::addColumn<bool>("ccw");
    QTest::addColumn<double>("span");
    QTest::newRow("across zero") << 350.0 << 10.0 << true << 20.0;
    QTest::newRow("long way") << 10.0 << 350.0 << true << 340.0;
    QTest::newRow("full circle") << 0.0 << 360.0 << true << 360.0;
    QTest::newRow("empty") << 45.0 << 45.0 << true << 0.0;
    QTest::newRow("two turns is one") << 0.0 << 720.0 << true << 360.0;
    QTest::newRow("huge angles") << 1e9 << 1e9 + 30.0 << true << 30.0;
    QTest::newRow("raw positive") << 10.0 << 350.0 << false << 340.0;
    QTest::newRow("raw clockwise") << 350.0 << 10.0 << false << -340.0;
    QTest::newRow("raw clockwise limited") << 0.0 << -1e9 << false << std::fmod(-1e9, 360.0);
}

void TestJsShape::spanAngle()
{
    QFETCH(double, angle1);
    QFETCH(double, angle2);
    QFETCH(bool, ccw);
    QFETCH(double, span);
    const JsArc arc(angle1, angle2, 2.0, QPointF(1, 1), ccw);
    QVERIFY(std::abs(arc.spanAngle() - span) < 1e-6);
    QVERIFY(std::abs(arc.length() - std::abs(span) * 2.0 * M_PI / 180) < 1e-6);
}

void TestJsShape::nullShapes()
{
    QVERIFY(JsLine(QPointF(0, 0), QPointF(1e-6, 0)).isNull());
    QVERIFY(!JsLine(QPointF(0, 0), QPointF(1e-4, 0)).isNull());
    QVERIFY(JsArc(0, 90, 1e-6, QPointF()).isNull());
    QVERIFY(JsArc(45, 45, 1, QPointF()).isNull());
    QVERIFY(JsArc(0, std::numeric_limits<double>::quiet_NaN(), 1, QPointF()).isNull());
    QVERIFY(!JsArc(0, 90, 1, QPointF()).isNull());
}

void TestJsShape::polyline()
{
    // Shorter than one sampling step: just its end points.
    const JsArc tiny(0, 1e-4, 1, QPointF());
    QCOMPARE(tiny.toPolyline(), (QList<QPointF>{tiny.p1(), tiny.p2()}));

    const JsArc quarter(0, 90, 1, QPointF(3, 4));
    const QList<QPointF> points = quarter.toPolyline();
    const double step = std::abs(2 * std::acos(1 - 1e-4) * 57.29577951308232);
    const int n = qRound(quarter.length() / (step * M_PI / 180));
    QCOMPARE(points.size(), n + 1);
    for (const QPointF &p : points)
        QVERIFY(std::abs(std::hypot(p.x() - 3, p.y() - 4) - 1) < 1e-12);
    QCOMPARE(points.first(), quarter.p1());
    QVERIFY(std::abs(points.last().x() - quarter.p2().x()) < 1e-12);
    // A clockwise arc is sampled the clockwise way.
    const QList<QPointF> cw = JsArc(90, 0, 1, QPointF(), false).toPolyline();
    QVERIFY(cw.size() > 3);
    QVERIFY(cw[1].x() > 0 && cw[1].y() > 0);
    // The painter path follows the polyline and is never empty for a real arc.
    QCOMPARE(quarter.painterPath().elementCount(), points.size());
}

void TestJsShape::polylineOfDegenerateArcs()
{
    // A radius too small for the sag formula gives the end points, NaN gives
    // nothing, a huge radius a bounded number of points.
    QCOMPARE(JsArc(0, 90, 1e-5, QPointF()).toPolyline().size(), 2);
    QVERIFY(JsArc(0, 90, std::numeric_limits<double>::quiet_NaN(), QPointF()).toPolyline().isEmpty());
    QVERIFY(JsArc(0, 90, 1, QPointF()).toPolyline().size() > 2);
    const QList<QPointF> huge = JsArc(0, 360, 1e12, QPointF()).toPolyline();
    QVERIFY(huge.size() <= kMaxArcPolylinePoints);
    QVERIFY(JsArc(0, std::numeric_limits<double>::infinity(), 1, QPointF()).painterPath().isEmpty());
}

void TestJsShape::threePointArc_data()
{
    QTest::addColumn<QPointF>("a");
    QTest::addColumn<QPointF>("b");
    QTest::addColumn<QPointF>("c");
    QTest::newRow("counter-clockwise") << QPointF(1, 0) << QPointF(0, 1) << QPointF(-1, 0);
    QTest::newRow("clockwise is exchanged") << QPointF(-1, 0) << QPointF(0, 1) << QPointF(1, 0);
}

void TestJsShape::threePointArc()
{
    QFETCH(QPointF, a);
    QFETCH(QPointF, b);
    QFETCH(QPointF, c);
    const JsArc arc(a, b, c);
    QVERIFY(std::abs(arc.center().x()) < 1e-12 && std::abs(arc.center().y()) < 1e-12);
    QCOMPARE(arc.radius(), 1.0);
    QCOMPARE(arc.angle1(), 0.0);
    QCOMPARE(arc.angle2(), 180.0);
    QVERIFY(arc.ccw());
}

void TestJsShape::threePointArcRejectsDegeneratePoints_data()
{
    QTest::addColumn<QPointF>("a");
    QTest::addColumn<QPointF>("b");
    QTest::addColumn<QPointF>("c");
    QTest::newRow("collinear") << QPointF(3, 4) << QPointF(4, 4) << QPointF(5, 4);
    QTest::newRow("coincident") << QPointF(1, 1) << QPointF(1, 1) << QPointF(2, 2);
    QTest::newRow("all equal") << QPointF(1, 1) << QPointF(1, 1) << QPointF(1, 1);
    QTest::newRow("NaN") << QPointF(std::nan(""), 0) << QPointF(0, 1) << QPointF(1, 0);
}

void TestJsShape::threePointArcRejectsDegeneratePoints()
{
    QFETCH(QPointF, a);
    QFETCH(QPointF, b);
    QFETCH(QPointF, c);
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^Error: no arc through"));
    const JsArc arc(a, b, c);
    QVERIFY(arc.isNull());
    QVERIFY(std::isfinite(arc.center().x()) && std::isfinite(arc.radius()));
}

void TestJsShape::arcFromSegment()
{
    ArcSegment segment(0, 1, QPointF(1, 2), 3, 10, 80, true);
    JsArc arc(segment);
    QCOMPARE(arc.angle1(), 10.0);
    QCOMPARE(arc.angle2(), 80.0);
    QVERIFY(arc.ccw());
    segment.reverse();
    arc = JsArc(segment);
    QCOMPARE(arc.angle1(), 10.0);
    QCOMPARE(arc.angle2(), 80.0);
    QCOMPARE(arc.center(), QPointF(1, 2));
    QCOMPARE(arc.radius(), 3.0);
}

void TestJsShape::texts()
{
    QCOMPARE(JsLine(QPointF(0, 0), QPointF(1, 2.5)).toString(),
             QStringLiteral("L[(0.000000000, 0.000000000), (1.000000000, 2.500000000)]"));
    QCOMPARE(JsArc(0, 90, 2, QPointF(1, 0)).toString(),
             QStringLiteral("A[A1:0\u00b0 A2:90\u00b0 R:2 C:(1.000000000, 0.000000000) "
                            "P1:(3.000000000, 0.000000000) P2:(1.000000000, 2.000000000)]"));
    JsShapePtrList list;
    QCOMPARE(shapeListToString(list), QStringLiteral("count: 0"));
    list << JsShapePtr(new JsLine(QPointF(0, 0), QPointF(1, 0))) << JsShapePtr(new JsArc(0, 90, 1, QPointF()));
    QVERIFY(shapeListToString(list).startsWith(QStringLiteral("count: 2, L[(0.000000000")));
    QVERIFY(shapeListToString(list).contains(QStringLiteral("], A[A1:0")));
}

void TestJsShape::equality()
{
    const JsShapePtr line(new JsLine(QPointF(0, 0), QPointF(1, 1)));
    QVERIFY(shapesEqual(line, JsShapePtr(new JsLine(QPointF(5e-6, 0), QPointF(1, 1 - 5e-6)))));
    QVERIFY(!shapesEqual(line, JsShapePtr(new JsLine(QPointF(1, 1), QPointF(0, 0)))));
    const JsShapePtr arc(new JsArc(0, 90, 1, QPointF()));
    QVERIFY(!shapesEqual(arc, JsShapePtr(new JsArc(360, 90, 1, QPointF()))));
    QVERIFY(!shapesEqual(arc, JsShapePtr(new JsArc(0, 90, 1, QPointF(), false))));
    QVERIFY(!shapesEqual(arc, line));

    // The indexed bulk append keeps exactly what one-by-one appends keep.
    JsShapePtrList many, slow, fast;
    for (int i = 0; i < 200; ++i) {
        many << JsShapePtr(new JsLine(QPointF(i % 50, 0), QPointF(i % 50, 1 + 1e-6 * (i / 50))));
        many << JsShapePtr(new JsArc(0, 45 + i % 7, 1 + i % 3, QPointF(i % 11, 0)));
    }
    for (const JsShapePtr &s : many)
        appendUniqueShape(slow, s);
    appendUniqueShapes(fast, many);
    QCOMPARE(fast, slow);
    // So does one index kept up to date over batches appended one after another.
    JsShapePtrList batched;
    UniqueShapeIndex index(batched);
    for (int i = 0; i < many.size(); i += 37)
        index.append(JsShapePtrList(many.mid(i, 37)));
    QCOMPARE(batched, slow);
    QVERIFY(index.contains(many.first()));
    QVERIFY(!index.contains(JsShapePtr(new JsLine(QPointF(0.5, 0), QPointF(0.5, 1)))));
    // The 200 lines differ by less than 1e-5 in groups of four; the arcs all differ.
    QCOMPARE(fast.size(), 50 + 200);
}

void TestJsShape::indexOfArcsAboutOneCentre()
{
    // The arcs of a whole machine nearly all turn about the origin: the index
    // tells them apart by their angles, not by comparing each with all.
    const int count = 3000;
    JsShapePtrList list;
    UniqueShapeIndex index(list);
    for (int i = 0; i < count; ++i)
        index.append(JsShapePtr(new JsArc(0.12 * i, 0.12 * i + 0.1, 1000, QPointF())));
    QCOMPARE(list.size(), count);
    QVERIFY2(index.comparisons() < 4 * qint64(count), qPrintable(QString::number(index.comparisons())));

    // Equal within 1e-5 across a cell border of the start angle: kept once.
    index.append(JsShapePtr(new JsArc(0.0009999, 5, 1000, QPointF())));
    index.append(JsShapePtr(new JsArc(0.0010049, 5, 1000, QPointF())));
    index.append(JsShapePtr(new JsArc(0.000004, 7, 1000, QPointF())));
    index.append(JsShapePtr(new JsArc(-0.000004, 7, 1000, QPointF())));
    QCOMPARE(list.size(), count + 2);
    QVERIFY(index.contains(JsShapePtr(new JsArc(0.0010001, 5.000004, 1000.000002, QPointF(3e-6, -3e-6)))));
    // Apart by more than 1e-5 in the start angle, or by their direction: both kept.
    index.append(JsShapePtr(new JsArc(0.0010201, 5, 1000, QPointF())));
    index.append(JsShapePtr(new JsArc(0.0009999, 5, 1000, QPointF(), false)));
    QCOMPARE(list.size(), count + 4);
    // What the index keeps is what one-by-one appends keep.
    JsShapePtrList slow;
    for (const JsShapePtr &s : qAsConst(list))
        appendUniqueShape(slow, s);
    QCOMPARE(slow, list);
}

void TestJsShape::indexOfShapesSharingEndsOrCentres_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("concentric arcs from one start angle") << 0;
    QTest::newRow("arcs from one start to many ends") << 1;
    QTest::newRow("lines from one point") << 2;
    QTest::newRow("lines to one point") << 3;
}

void TestJsShape::indexOfShapesSharingEndsOrCentres()
{
    // Shapes that share a centre and start angle, or an end point, differ in
    // their other values: each is compared with about one other, not with all.
    QFETCH(int, kind);
    const int count = 3000;
    auto make = [kind](int i, double shift) -> JsShapePtr {
        const double t = 0.01 * i + shift;
        switch (kind) {
        case 0:
            return JsShapePtr(new JsArc(0, 90, 1 + t, QPointF()));
        case 1:
            return JsShapePtr(new JsArc(10, 20 + t, 5, QPointF(2, 3)));
        case 2:
            return JsShapePtr(new JsLine(QPointF(1, 1), QPointF(10, t)));
        default:
            return JsShapePtr(new JsLine(QPointF(10, t), QPointF(1, 1)));
        }
    };
    JsShapePtrList list, many;
    UniqueShapeIndex index(list);
    for (int i = 0; i < count; ++i)
        many << make(i, 0);
    // Each again, moved by less than 1e-5: equal, so dropped.
    for (int i = 0; i < count; ++i)
        many << make(i, i % 2 ? 6e-6 : -6e-6);
    index.append(many);
    QCOMPARE(list.size(), count);
    QVERIFY2(index.comparisons() < 4 * qint64(many.size()), qPrintable(QString::number(index.comparisons())));
    QVERIFY(!index.contains(make(count / 2, 0.005)));
    QVERIFY(index.contains(make(count / 2, 9e-6)));

    // What the index keeps is what one-by-one appends keep.
    JsShapePtrList slow;
    for (const JsShapePtr &s : qAsConst(many))
        appendUniqueShape(slow, s);
    QCOMPARE(slow, list);
}

void TestJsShape::indexOfRoundValues()
{
    // An array of circles of radius 0.5, from 0 to 360 degrees, about centres
    // on a grid of 2: values a drawing is made of, each looked for in one cell.
    JsShapePtrList list;
    UniqueShapeIndex index(list);
    const int side = 60;
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j) {
            index.append(JsShapePtr(new JsArc(0, 360, 0.5, QPointF(2 * i + 0.5, 2 * j))));
            index.append(JsShapePtr(new JsLine(QPointF(2 * i, 2 * j + 0.25), QPointF(2 * i + 1, 2 * j + 0.25))));
        }
    QCOMPARE(list.size(), 2 * side * side);
    QVERIFY2(index.cellLookups() <= 2 * list.size(), qPrintable(QString::number(index.cellLookups())));
    QVERIFY(index.contains(JsShapePtr(new JsArc(-4e-6, 360 + 4e-6, 0.5 + 9e-6, QPointF(20.5 - 9e-6, 10 + 9e-6)))));
    QVERIFY(!index.contains(JsShapePtr(new JsArc(0, 360, 0.5 + 2e-5, QPointF(20.5, 10)))));
}

void TestJsShape::indexOfAListWithCopies()
{
    // A list that holds one arc 3000 times: the index made over it holds the
    // arc once, so arcs beside it, not equal to it, are compared with one copy.
    JsShapePtrList list;
    for (int i = 0; i < 3000; ++i)
        list << JsShapePtr(new JsArc(0, 90, 1, QPointF()));
    UniqueShapeIndex index(list);
    for (int i = 1; i <= 40; ++i)
        index.append(JsShapePtr(new JsArc(0, 90, 1 + 2e-5 * i, QPointF())));
    index.append(JsShapePtr(new JsArc(0, 90, 1 + 5e-6, QPointF())));
    QCOMPARE(list.size(), 3040);
    QVERIFY2(index.comparisons() <= 41 * 42, qPrintable(QString::number(index.comparisons())));
}

void TestJsShape::streamRoundTrip()
{
    JsShapePtrList list;
    list << JsShapePtr(new JsLine(QPointF(0, 0), QPointF(1, 2)))
         << JsShapePtr(new JsLine(QPointF(0, 0), QPointF(1, 2)))
         << JsShapePtr(new JsArc(350, 10, 5, QPointF(1, 1), false))
         << JsShapePtr(new JsArc(10, 100, 2, QPointF(0, 0)));
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_5_15);
        out << list;
    }
    JsShapePtrList read;
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_5_15);
    in >> read;
    QCOMPARE(in.status(), QDataStream::Ok);
    // The duplicate line is dropped; the clockwise arc comes back as the same
    // arc in counter-clockwise form.
    QCOMPARE(read.size(), 3);
    QCOMPARE(read[0]->toString(), list[0]->toString());
    const JsArc *cw = dynamic_cast<const JsArc *>(read[1].data());
    QVERIFY(cw && cw->ccw());
    QCOMPARE(cw->angle1(), 10.0);
    QCOMPARE(cw->angle2(), 350.0);
    QCOMPARE(cw->spanAngle(), 340.0);
    const QList<QPointF> before = dynamic_cast<const JsArc *>(list[2].data())->toPolyline();
    const QList<QPointF> after = cw->toPolyline();
    QCOMPARE(after.size(), before.size());
    QVERIFY(std::abs(after[after.size() / 2].x() - before[before.size() / 2].x()) < 1e-9);
    QCOMPARE(read[2]->toString(), list[3]->toString());
}

void TestJsShape::streamRecordLayout()
{
    JsShapePtrList list;
    list << JsShapePtr(new JsLine(QPointF(0, 0), QPointF(1, 2))) << JsShapePtr(new JsArc(0, 90, 1, QPointF()));
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_5_15);
    out << list;
    // count, then per shape: user type 1024, not null, the name with its zero
    // byte, and the record (32 bytes for a line, 40 for an arc).
    QCOMPARE(bytes.size(), 4 + (4 + 1 + 4 + 7 + 32) + (4 + 1 + 4 + 6 + 40));
    QDataStream in(bytes);
    qint32 count;
    quint32 type;
    qint8 isNull;
    in >> count >> type >> isNull;
    QCOMPARE(count, 2);
    QCOMPARE(type, 1024u);
    QCOMPARE(isNull, qint8(0));
    QCOMPARE(bytes.mid(13, 7), QByteArray("JsLine", 7));
}

void TestJsShape::streamRejectsNegativeCount()
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << qint32(-5);
    }
    JsShapePtrList read;
    QDataStream in(bytes);
    in >> read;
    QVERIFY(read.isEmpty());
    QVERIFY(in.status() != QDataStream::Ok);

    // A list cut short (its count more than the bytes that follow hold) gives
    // nothing and reports the failure.
    JsShapePtrList list{JsShapePtr(new JsLine(QPointF(0, 0), QPointF(1, 0))),
                        JsShapePtr(new JsLine(QPointF(0, 0), QPointF(2, 0)))};
    QByteArray full;
    {
        QDataStream out(&full, QIODevice::WriteOnly);
        out << list;
    }
    QDataStream cut(full.left(full.size() - 10));
    JsShapePtrList partial;
    cut >> partial;
    QVERIFY(cut.status() != QDataStream::Ok);
    QVERIFY(partial.isEmpty());
}

void TestJsShape::variants()
{
    const JsArc arc(0, 90, 1, QPointF(1, 1));
    const QVariant v = QVariant::fromValue(arc);
    QCOMPARE(v.toString(), arc.toString());
    QCOMPARE(JsArc(v).toString(), arc.toString());
    QVERIFY(JsArc(QVariant(5)).isNull());
    QVERIFY(JsArc(QVariant(5)).ccw());
    const JsLine line(QPointF(1, 2), QPointF(3, 4));
    QCOMPARE(QVariant::fromValue(line).toString(), line.toString());
    QCOMPARE(JsLine(QVariant::fromValue(line)).toString(), line.toString());
    JsShapePtrList list{JsShapePtr(new JsLine(line))};
    QCOMPARE(QVariant::fromValue(list).toString(), shapeListToString(list));
    QCOMPARE(JsLine(line).reversed().p1(), QPointF(3, 4));
}

QTEST_MAIN(TestJsShape)
#include "tst_jsshape.moc"
