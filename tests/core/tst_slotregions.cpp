// The stator slot on the +y axis, its outline, the area sums and the order of
// the winding regions, on regions of known shape.
#include "../common/logcapture.h"

#include "core/document.h"
#include "core/slotregions.h"
#include "geometry/geometryutils.h"
#include "geometry/pathitemfunctions.h"
#include "geometry/polarpoint.h"
#include "geometry/subdomain.h"
#include "materials/generalmaterial.h"
#include "materials/ironmaterial.h"
#include "materials/windingmaterial.h"

#include <QtTest>

Q_DECLARE_METATYPE(SubdomainList)

namespace {
SubdomainList listOf(std::initializer_list<QSharedPointer<Subdomain>> regions)
{
    return SubdomainList(QList<QSharedPointer<Subdomain>>(regions));
}

QSharedPointer<Subdomain> region(const QPainterPath &path, int scope, const AbstractMaterial &material)
{
    QSharedPointer<Subdomain> r(new Subdomain(1, SegmentList(), path));
    r->setScope(scope);
    r->setMaterial(material);
    return r;
}

QPainterPath rect(double x0, double y0, double x1, double y1)
{
    QPainterPath path;
    path.addRect(QRectF(QPointF(x0, y0), QPointF(x1, y1)));
    return path;
}

// A square cell of side 2 centred at the point.
QPainterPath cell(const QPointF &c)
{
    return rect(c.x() - 1, c.y() - 1, c.x() + 1, c.y() + 1);
}

QSharedPointer<Subdomain> winding(const QPainterPath &path, int layer)
{
    return region(path, Subdomain::Stator, WindingMaterial(layer));
}

// Winding cells of a stator with `slotCount` slotCount: cell (slot k, 1-based layer
// l) at radius 60 + 3 (l - 1) on the slot axis 90 - k * 360 / slotCount.
SubdomainList upperLowerCells(int slotCount, int layers)
{
    SubdomainList list;
    for (int k = 0; k < slotCount; ++k)
        for (int l = 1; l <= layers; ++l)
            list << winding(cell(PolarPoint(60 + 3 * (l - 1), 90 - k * 360.0 / slotCount).toPoint()), l);
    return list;
}

int layerOf(const QSharedPointer<Subdomain> &r)
{
    return static_cast<const WindingMaterial &>(*r->material()).layer;
}

int slotOf(const QSharedPointer<Subdomain> &r, int slotCount)
{
    const double a = normalizeAngle(90 - pointAngle(pathItemCentroid(r.data())));
    return int(std::lround(a / (360.0 / slotCount))) % slotCount;
}
} // namespace

class TestSlotRegions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void topSlotMembers()
    {
        // An L-shaped winding region whose centroid lies in the top pitch
        // (75, 105) degrees while the middle of its bounding box does not.
        QPainterPath arm = rect(-2, 60, 2, 70);
        arm.addPath(rect(2, 60, 60, 60.2));
        arm = arm.simplified();
        const SubdomainList regions = listOf({winding(arm, 1), winding(rect(-2, 71, 2, 75), 1),
                                    region(rect(-2, 76, 2, 78), Subdomain::Stator, GeneralMaterial()),
                                    region(rect(-2, 40, 2, 44), Subdomain::Rotor, WindingMaterial(1)),
                                    winding(cell(PolarPoint(60, 60).toPoint()), 1)});
        QVERIFY(pointAngle(pathItemCentroid(regions.at(0).data())) > 75);
        const SubdomainList windings = topSlotSubdomains(regions, 12, AbstractMaterial::WindingType);
        QCOMPARE(windings.size(), 1);
        QVERIFY(windings.first() == regions.at(1));
        const SubdomainList air = topSlotSubdomains(regions, 12, AbstractMaterial::GeneralType);
        QCOMPARE(air.size(), 1);
        QVERIFY(air.first() == regions.at(2));
        // Two slotCount: the pitch is (0, 180) degrees; one slot: no pitch at all.
        QCOMPARE(topSlotSubdomains(regions, 2, AbstractMaterial::WindingType).size(), 3);
        QVERIFY(topSlotSubdomains(regions, 1, AbstractMaterial::WindingType).isEmpty());
        QVERIFY(topSlotSubdomains(regions, 0, AbstractMaterial::WindingType).isEmpty());
    }

    void slotOutline_data()
    {
        QTest::addColumn<SubdomainList>("regions");
        QTest::addColumn<double>("area");
        const GeneralMaterial air;
        // Winding 4 x 10 above an opening 2 x 2 that touches it.
        QTest::newRow("opening beside one winding")
            << listOf({winding(rect(-2, 52, 2, 62), 1), region(rect(-1, 50, 1, 52), Subdomain::Stator, air)})
            << 40.0;
        // Two windings one above the other with air between them on the line
        // through their centroids.
        QTest::newRow("air between two layers")
            << listOf({winding(rect(-2, 52, 2, 57), 1), winding(rect(-2, 58, 2, 63), 2),
                             region(rect(-2, 57, 2, 58), Subdomain::Stator, air)})
            << 44.0;
        // An air region that holds the centroid of a winding (a winding ring
        // around an air core).
        QPainterPath ring = rect(-3, 52, 3, 62);
        ring.addPath(rect(-1, 56, 1, 58));
        QTest::newRow("air inside a winding")
            << listOf({winding(ring, 1), region(rect(-1, 56, 1, 58), Subdomain::Stator, air)}) << 60.0;
        QTest::newRow("no winding") << listOf({region(rect(-1, 50, 1, 52), Subdomain::Stator, air)}) << 0.0;
    }
    void slotOutline()
    {
        QFETCH(SubdomainList, regions);
        QFETCH(double, area);
        const QPainterPath path = topSlotPath(regions, 12);
        QVERIFY2(std::abs(pathArea(path) - area) < 1e-6, qPrintable(QString::number(pathArea(path))));
        QCOMPARE(path.isEmpty(), area == 0.0);
    }

    void areaSums()
    {
        const SubdomainList regions = listOf({region(rect(0, 0, 2, 3), Subdomain::Stator, IronMaterial()),
                                    region(rect(5, 0, 6, 1), Subdomain::Stator, IronMaterial()),
                                    region(rect(0, 5, 1, 6), Subdomain::Rotor, IronMaterial()),
                                    winding(rect(8, 0, 9, 4), 1)});
        QCOMPARE(regionsArea(regions, Subdomain::Stator, AbstractMaterial::IronType), 7.0);
        QCOMPARE(regionsArea(regions, Subdomain::Rotor, AbstractMaterial::IronType), 1.0);
        QCOMPARE(regionsArea(regions, Subdomain::Rotor, AbstractMaterial::MagnetType), 0.0);
    }

    void twoLayersComeInPairs()
    {
        const SubdomainList list = orderedWindingRegions(upperLowerCells(12, 2), 12, 2,
                                                         Winding::LayersOrientation::UpperLower);
        QCOMPARE(list.size(), 24);
        // The slot on +y first, the others clockwise; in each slot layer 2, then 1.
        for (int i = 0; i < list.size(); ++i) {
            QCOMPARE(slotOf(list.at(i), 12), i / 2);
            QCOMPARE(layerOf(list.at(i)), i % 2 ? 1 : 2);
        }
    }

    void anOddCountStaysUnpaired()
    {
        SubdomainList cells = upperLowerCells(12, 2);
        cells.removeLast();
        LogCapture log;
        const SubdomainList list = orderedWindingRegions(cells, 12, 2, Winding::LayersOrientation::UpperLower);
        QCOMPARE(list.size(), 23);
        QVERIFY(log.contains(QtCriticalMsg, "should be divisible by 2 without remainder"));
        QCOMPARE(layerOf(list.at(0)), 1);
        QCOMPARE(layerOf(list.at(1)), 2);
    }

    void leftRightGroups_data()
    {
        QTest::addColumn<int>("layers");
        QTest::newRow("four") << 4;
        QTest::newRow("eight") << 8;
    }
    void leftRightGroups()
    {
        QFETCH(int, layers);
        // In each slot the cells lie side by side, layer 1 furthest clockwise.
        const int slotCount = 6;
        SubdomainList cells;
        for (int k = 0; k < slotCount; ++k)
            for (int l = 1; l <= layers; ++l)
                cells << winding(cell(PolarPoint(60, 90 - k * 60.0 + (l - (layers + 1) / 2.0) * 2.0).toPoint()), l);
        const SubdomainList list = orderedWindingRegions(cells, slotCount, layers, Winding::LayersOrientation::LeftRight);
        QCOMPARE(list.size(), slotCount * layers);
        // Slot by slot, and in each slot the layers in order, whatever their
        // places inside the slot.
        for (int i = 0; i < list.size(); ++i) {
            QCOMPARE(layerOf(list.at(i)), i % layers + 1);
            QCOMPARE(slotOf(list.at(i), slotCount), i / layers);
        }
    }

    // Left-right layers as the bundled scripts number them: the right half of
    // a slot holds layers 1 to L/2 from the opening down, the left half the
    // others.  Their centroids spread further across the slot than a tenth of
    // a layer's share of the pitch, for many slots and for few.
    void leftRightLayersOfWideSlots_data()
    {
        QTest::addColumn<int>("slotCount");
        QTest::addColumn<int>("layers");
        QTest::addColumn<double>("spread");
        QTest::newRow("12 slots, four layers") << 12 << 4 << 6.0;
        QTest::newRow("144 slots, eight layers") << 144 << 8 << 1.0;
        QTest::newRow("6 slots, two layers") << 6 << 2 << 20.0;
    }
    void leftRightLayersOfWideSlots()
    {
        QFETCH(int, slotCount);
        QFETCH(int, layers);
        QFETCH(double, spread);
        const int half = layers / 2;
        SubdomainList cells;
        // Every slot, listed in an order of no meaning; inside a half the
        // deeper layers lie nearer the slot axis in angle, as in a slot whose
        // walls converge.
        for (int k = slotCount - 1; k >= 0; --k) {
            const double axis = 90 - k * 360.0 / slotCount;
            for (int l = 1; l <= half; ++l) {
                const double offset = spread * (1.0 - 0.5 * (l - 1) / half) / 2;
                const double radius = 60 + 3 * (l - 1);
                cells << winding(cell(PolarPoint(radius, axis - offset).toPoint()), l);
                cells << winding(cell(PolarPoint(radius, axis + offset).toPoint()), l + half);
            }
        }
        const SubdomainList list = orderedWindingRegions(cells, slotCount, layers, Winding::LayersOrientation::LeftRight);
        QCOMPARE(list.size(), slotCount * layers);
        int wrong = 0;
        for (int i = 0; i < list.size(); ++i)
            wrong += layerOf(list.at(i)) != i % layers + 1 || slotOf(list.at(i), slotCount) != i / layers;
        QCOMPARE(wrong, 0);
    }

    void equalKeysAreAllKept()
    {
        // Two single-layer cells of one slot on the same ray.
        const SubdomainList cells = listOf({winding(cell(QPointF(0, 60)), 1), winding(cell(QPointF(0, 66)), 1),
                                  winding(cell(PolarPoint(60, 0).toPoint()), 1)});
        const SubdomainList list = orderedWindingRegions(cells, 4, 1, Winding::LayersOrientation::UpperLower);
        QCOMPARE(list.size(), 3);
        QVERIFY(list.contains(cells.at(0)) && list.contains(cells.at(1)));
        QVERIFY(list.last() == cells.at(2));
    }

    void noLayersOrNoSlotsGiveNothing()
    {
        const SubdomainList cells = upperLowerCells(12, 1);
        QVERIFY(orderedWindingRegions(cells, 12, 0, Winding::LayersOrientation::UpperLower).isEmpty());
        QVERIFY(orderedWindingRegions(cells, 0, 1, Winding::LayersOrientation::UpperLower).isEmpty());
        // A layer number outside the winding's layers counts as layer 1.
        const SubdomainList odd = listOf({winding(cell(QPointF(0, 60)), 7), winding(cell(QPointF(0, 63)), 2)});
        const SubdomainList list = orderedWindingRegions(odd, 12, 2, Winding::LayersOrientation::UpperLower);
        QCOMPARE(layerOf(list.at(0)), 2);
        QCOMPARE(layerOf(list.at(1)), 7);
    }
};

QTEST_MAIN(TestSlotRegions)
#include "tst_slotregions.moc"
