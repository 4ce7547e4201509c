// A hole is cut out of the region around an island even when a region on the
// island's outline is thinner than the probes beside its segments.
#include "geometry/geometrygenerator.h"
#include "geometry/polarpoint.h"
#include "geometry/subdomain.h"

#include <QtTest>

class TestHoleResolution : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void thinRegionsOnTheOutlineOfAnIsland()
    {
        // A frame of 100 x 100 around a disc of radius 20.  Into the disc 24
        // openings are cut, like the slot openings of a stator: each edge
        // leaves the outline at P along a line to Q, 0.0025 inside the circle,
        // so that beside that line the opening is thinner than the probes'
        // offset (3 x 0.001) and the probe on its outer side lands in the frame.
        const QPointF c(50, 50);
        auto at = [&c](double r, double a) { return c + PolarPoint(r, a).toPoint(); };
        JsShapePtrList shapes{JsShapePtr(new JsLine(QPointF(0, 0), QPointF(100, 0))),
                              JsShapePtr(new JsLine(QPointF(100, 0), QPointF(100, 100))),
                              JsShapePtr(new JsLine(QPointF(100, 100), QPointF(0, 100))),
                              JsShapePtr(new JsLine(QPointF(0, 100), QPointF(0, 0))),
                              JsShapePtr(new JsArc(0, 360, 20, c))};
        for (int k = 0; k < 24; ++k) {
            const double a = 15.0 * k, side = k % 2 ? -1.0 : 1.0;
            const QPointF p = at(20, a), q = at(20 - 0.0025, a + 0.3 * side), r = at(15, a + 0.3 * side),
                          s = at(20, a + 5 * side);
            shapes << JsShapePtr(new JsLine(p, q)) << JsShapePtr(new JsLine(q, r)) << JsShapePtr(new JsLine(r, s));
        }
        GeometryGenerator generator;
        const GeometryData data = generator.generate(shapes, 0, true, false);
        QCOMPARE(data.tolerance, 1e-3);
        QSharedPointer<Subdomain> frame;
        int faces = 0;
        for (const QSharedPointer<Subdomain> &region : data.subdomains) {
            if (region->isOuterContour())
                continue;
            ++faces;
            if (region->contains(QPointF(5, 5)))
                frame = region;
        }
        QCOMPARE(faces, 1 + 1 + 24);
        QVERIFY(frame);
        // The frame has the disc cut out.
        QVERIFY2(std::abs(frame->area() - (10000 - M_PI * 400)) < 0.01, qPrintable(QString::number(frame->area())));
        QVERIFY(!frame->contains(c));
    }

    void holesWithinOneAnothersBoundsRefused()
    {
        // A square frame round 40 nested C-shaped holes, each opening to the
        // right: every hole's first vertex lies within the bounds of all the
        // larger ones, so measuring the frame tries about n * n / 2 pairs of
        // rings.  Beyond the generator's limit of work the drawing is refused,
        // saying where; within it the frame gets its 40 holes.
        const int count = 40;
        const double t = 0.3, w = 0.2;
        JsShapePtrList shapes;
        auto ring = [&shapes](const QVector<QPointF> &points) {
            for (int i = 0; i < points.size(); ++i)
                shapes << JsShapePtr(new JsLine(points[i], points[(i + 1) % points.size()]));
        };
        ring({QPointF(-100, -100), QPointF(100, -100), QPointF(100, 100), QPointF(-100, 100)});
        double holes = 0;
        for (int k = 1; k <= count; ++k) {
            const double s = k + 1, u = s - t;
            ring({QPointF(s, w), QPointF(s, s), QPointF(-s, s), QPointF(-s, -s), QPointF(s, -s), QPointF(s, -w),
                  QPointF(u, -w), QPointF(u, -u), QPointF(-u, -u), QPointF(-u, u), QPointF(u, u), QPointF(u, w)});
            holes += 4 * s * s - 4 * u * u - 2 * w * t;
        }
        GeometryGenerator generator;
        generator.maxRingWork = 2000;
        QTest::ignoreMessage(QtCriticalMsg,
                             QRegularExpression(QStringLiteral("^Error: The 40 holes of the region near \\(")));
        GeometryData data = generator.generate(shapes, 0, true, false);
        QVERIFY2(generator.refusal.contains(QLatin1String("more than 2000 steps")), qPrintable(generator.refusal));
        QVERIFY2(generator.refusal.contains(QRegularExpression(QStringLiteral("\\(near \\([0-9.-]+, [0-9.-]+\\)\\)"))),
                 qPrintable(generator.refusal));
        QVERIFY(data.subdomains.isEmpty() && data.segments.isEmpty());

        generator.maxRingWork = 0;
        data = generator.generate(shapes, 0, true, false);
        QVERIFY2(generator.refusal.isEmpty(), qPrintable(generator.refusal));
        QSharedPointer<Subdomain> frame;
        for (const QSharedPointer<Subdomain> &region : qAsConst(data.subdomains))
            if (!region->isOuterContour() && region->contains(QPointF(-99, -99)))
                frame = region;
        QVERIFY(frame);
        QVERIFY2(std::abs(frame->area() - (40000 - holes)) < 1e-6, qPrintable(QString::number(frame->area())));
        QVERIFY(!frame->contains(QPointF(-count - 1 + t / 2, 0)));
        QVERIFY(frame->contains(QPointF(count + 1 - t / 2, 0)));
    }
};

QTEST_MAIN(TestHoleResolution)
#include "tst_holeresolution.moc"
