// The air-gap rings of machines of the mesh table at every usual layer count
// and each quality setting: the divisions the sliding band and the items need,
// no ring much finer than the air gap asks, the coarsest setting's first rings
// kept whole by the items' refinement, also where rounded tooth tips of
// semi-closed slots meet the bore in a cusp next to the stator's first ring,
// the settings ordered from High to Low in ring count and in shape over the
// same spans of the parts, and the rings that grade a layer between two
// divisions lying between them.  Each build's shape (share of triangles below
// 25 degrees, smallest angle) goes to the log.
#include "../common/meshmachine.h"
#include "../common/meshvalidity.h"
#include "core/document.h"
#include "mesh/cdt.h"
#include "mesh/motormeshbuilder.h"
#include "mesh/triangleangle.h"
#include "views/motorgeometryscene.h"

#include <QtTest>

#include <algorithm>
#include <cmath>

namespace {
// The shape of a mesh: the share of its triangles with an angle below 25
// degrees and its smallest angle, over the whole domain and over the air gap
// outside the sliding band.
struct Shape
{
    double shareBelow25 = 0;
    double smallest = 180;
    double gapShareBelow25 = 0;
    double gapSmallest = 180;
};

double innerAirgapRadius(const Document &d)
{
    return d.isInnerRotor() ? d.rotorOuterDiameter() / 2.0 : d.statorOuterDiameter() / 2.0;
}

Shape shapeOf(const Document &document)
{
    const int L = document.airgapNumberLayers();
    const double h = document.airgap() / L;
    const double m = innerAirgapRadius(document);
    const double band1 = m + (L - 1) / 2 * h, band2 = band1 + h;
    Shape s;
    int all = 0, below = 0, gap = 0, gapBelow = 0;
    const CDT &cdt = document.cdt();
    for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f) {
        if (!f->is_in_domain())
            continue;
        const QPointF a = CDT::toQPointF(f->vertex(0)->point());
        const QPointF b = CDT::toQPointF(f->vertex(1)->point());
        const QPointF c = CDT::toQPointF(f->vertex(2)->point());
        const double angle = smallestAngle(a, b, c);
        const QPointF centroid = (a + b + c) / 3.0;
        const double r = std::hypot(centroid.x(), centroid.y());
        ++all;
        below += angle < 25.0;
        s.smallest = std::min(s.smallest, angle);
        if (r > m && r < m + L * h && !(r > band1 && r < band2)) {
            ++gap;
            gapBelow += angle < 25.0;
            s.gapSmallest = std::min(s.gapSmallest, angle);
        }
    }
    s.shareBelow25 = all > 0 ? double(below) / all : 0;
    s.gapShareBelow25 = gap > 0 ? double(gapBelow) / gap : 0;
    return s;
}

// The ring's name for messages: its height over the inner air-gap boundary.
QString ringText(const AirgapRing &ring, double m)
{
    return QStringLiteral("ring at %1 mm: %2 chords").arg(ring.radius - m, 0, 'f', 3).arg(ring.chords);
}
} // namespace

class TestAirgapRings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ringsAndQuality_data();
    void ringsAndQuality();
};

void TestAirgapRings::ringsAndQuality_data()
{
    QTest::addColumn<MeshMachine>("machine");
    QTest::addColumn<int>("layers");
    // Every machine of the table refined in the air gap: parts that meet the
    // air gap with arcs, open slots and magnets, semi-closed slots whose tooth
    // tips' rounding meets the bore in a cusp a layer height from the
    // stator's first ring, and slot and pole counts without a common sector.
    for (const auto &row : meshMachineTable())
        if (row.second.refine)
            for (int layers : {3, 5, 9})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2 layers as set").arg(row.first).arg(layers)))
                    << row.second << layers;
}

void TestAirgapRings::ringsAndQuality()
{
    QFETCH(MeshMachine, machine);
    QFETCH(int, layers);
    // High, Medium, Low.
    const double qualities[] = {1.0, 1.5, 2.0};
    QVector<int> bandChords;
    QVector<QVector<AirgapRing>> ringCounts;
    QVector<double> shares;
    QVector<QPair<int, int>> spans;
    for (double quality : qualities) {
        Document document;
        setUpMeshMachine(document, machine);
        document.setAirgapNumberLayers(layers);
        document.setAirgapMeshQuality(quality);
        MotorGeometryScene motor(&document);
        QVERIFY(document.generateMotorGeometry());
        if (!machine.example)
            document.setBoundaryCondition(machine.condition);
        MotorMeshBuilder builder(&document);
        const MeshItemInput rotor = builder.rotorInput();
        const MeshItemInput stator = builder.statorInput();
        spans.append(qMakePair(stator.unitPitches, rotor.unitPitches));
        // The refinement of each item, smoothing included, keeps every chord
        // of the item's first ring whole.
        QStringList cuts;
        for (const MeshItemInput &input : {rotor, stator}) {
            QList<ArcMesh> arcs;
            int steps = 0;
            qint64 lloydMs = 0;
            CDT item = builder.refineItem(input, arcs, &steps);
            QVERIFY(steps > 0);
            QVERIFY(!builder.optimizeItem(item, input, steps, &lloydMs));
            const int pieces = MotorMeshBuilder::ringChordPieces(item, input);
            if (pieces > 1)
                cuts << QStringLiteral("the %1 cut chords of its first ring in up to %2 pieces").arg(input.name).arg(pieces);
        }
        builder.build(2);
        QVERIFY2(builder.errors().isEmpty(), qPrintable(builder.errors().join('\n')));
        QVERIFY(isValidMesh(document.cdt()));

        const int L = document.airgapNumberLayers();
        const double h = document.airgap() / L;
        const double m = innerAirgapRadius(document);
        const double P = document.periodAngle();
        // The count the air gap asks for over the sector.
        const double asked = P * document.airgapMiddleRadius() * M_PI / 180.0 / (quality * 2.0 * h / std::sqrt(3.0));
        const QVector<AirgapRing> rings = builder.airgapRings();
        QStringList all;
        for (const AirgapRing &ring : rings)
            all << ringText(ring, m);
        const QString context = QStringLiteral("quality %1, %2 asked; %3").arg(quality).arg(asked, 0, 'f', 1).arg(all.join(", "));
        const Shape shape = shapeOf(document);
        qInfo().noquote() << QStringLiteral("%1; below 25 degrees %2 %, smallest %3; air gap %4 %, smallest %5")
                                 .arg(context).arg(100 * shape.shareBelow25, 0, 'f', 2).arg(shape.smallest, 0, 'f', 2)
                                 .arg(100 * shape.gapShareBelow25, 0, 'f', 2).arg(shape.gapSmallest, 0, 'f', 2);
        // The coarsest setting's first rings are kept whole: their chords are
        // short enough for the refinement to keep the part's vertices out of
        // the circles on them.
        if (quality == 2.0)
            QVERIFY2(cuts.isEmpty(), qPrintable(cuts.join(", ")));
        QVERIFY(rings.size() >= L - 1);
        ringCounts.append(rings);
        shares.append(shape.shareBelow25);
        // No ring has much more than the count the air gap asks for.
        for (const AirgapRing &ring : rings)
            QVERIFY2(ring.chords <= 1.5 * asked, qPrintable(context));

        // The rings that grade a layer between two divisions step from one to
        // the other: none is finer than the finer of the two.
        auto onLayer = [m, h](const AirgapRing &ring) {
            const double steps = (ring.radius - m) / h;
            return std::abs(steps - std::round(steps)) < 1e-6;
        };
        int layerRing = -1;
        for (int k = 0; k < rings.size(); ++k) {
            if (!onLayer(rings.at(k)))
                continue;
            for (int g = layerRing + 1; layerRing >= 0 && g < k; ++g)
                QVERIFY2(rings.at(g).chords <= std::max(rings.at(layerRing).chords, rings.at(k).chords),
                         qPrintable(context));
            layerRing = k;
        }

        // The two rings of the sliding band share one division.
        const double bandInner = m + (L - 1) / 2 * h;
        int band = 0;
        for (const AirgapRing &ring : rings)
            if (std::abs(ring.radius - bandInner) < 1e-9 || std::abs(ring.radius - bandInner - h) < 1e-9) {
                QVERIFY2(ring.chords == builder.ringChords(), qPrintable(context));
                ++band;
            }
        QCOMPARE(band, 2);
        bandChords.append(builder.ringChords());

        // Each item's first ring holds whole chords in every half span the
        // item is copied to.
        const bool innerRotor = document.isInnerRotor();
        const MeshItemInput &inner = innerRotor ? rotor : stator;
        const MeshItemInput &outer = innerRotor ? stator : rotor;
        for (const auto &[input, radius] : {qMakePair(inner, m + h), qMakePair(outer, m + (L - 1) * h)}) {
            const auto ring = std::find_if(rings.cbegin(), rings.cend(), [radius = radius](const AirgapRing &r) {
                return std::abs(r.radius - radius) < 1e-9;
            });
            QVERIFY2(ring != rings.cend(), qPrintable(context));
            QVERIFY2(ring->chords % input.halfPitches == 0, qPrintable(input.name + ": " + context));
        }
    }
    // Every setting meshes the parts over the same spans.
    QCOMPARE(spans.at(1), spans.at(0));
    QCOMPARE(spans.at(2), spans.at(0));
    // From High to Low: no ring with more chords.
    for (int i = 1; i < 3; ++i) {
        const QString pair = QStringLiteral("quality %1 beside %2").arg(qualities[i]).arg(qualities[i - 1]);
        const QVector<AirgapRing> &coarser = ringCounts.at(i), &finer = ringCounts.at(i - 1);
        QCOMPARE(coarser.size(), finer.size());
        for (int k = 0; k < coarser.size(); ++k)
            QVERIFY2(coarser.at(k).chords <= finer.at(k).chords,
                     qPrintable(QStringLiteral("%1: ring %2 has %3 chords, %4").arg(pair).arg(k + 1)
                                    .arg(coarser.at(k).chords).arg(finer.at(k).chords)));
        QVERIFY(bandChords.at(i) <= bandChords.at(i - 1));
    }
    // High and Low differ where each keeps its own first rings.
    QVERIFY(bandChords.at(2) < bandChords.at(0));
    // A coarser setting has no larger share of triangles below 25 degrees.
    QVERIFY2(shares.at(0) <= shares.at(1) && shares.at(1) <= shares.at(2),
             qPrintable(QStringLiteral("shares below 25 degrees: high %1 %, medium %2 %, low %3 %")
                            .arg(100 * shares.at(0)).arg(100 * shares.at(1)).arg(100 * shares.at(2))));
}

QTEST_MAIN(TestAirgapRings)
#include "tst_airgaprings.moc"
