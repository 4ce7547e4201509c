#include "statorregionsfixture.h"

#include "core/document.h"
#include "materials/materiallibrary.h"
#include "materials/materials.h"
#include "winding/coilgeometry.h"
#include "winding/winding.h"

#include <QtTest>

namespace {

constexpr double kCopperResistivity = 1.7241e-8; // the bundled copper
constexpr double kCopperCoefficient = 0.00393;

double relativeError(double actual, double expected)
{
    return std::abs(actual - expected) / std::abs(expected);
}

} // namespace

class TestWindingCalculations : public QObject
{
    Q_OBJECT

private slots:
    void fundamentalWindingFactor_data();
    void fundamentalWindingFactor();
    void harmonicsOfDistributedWinding();
    void wireDiameterFromGaugeOrFillFactor();
    void fillFactors();
    void fillFactorGivenUnderAWireGauge_data();
    void fillFactorGivenUnderAWireGauge();
    void wireLengthAndResistanceByHand();
    void wireLengthWithMixedSpans();
    void endTurnPolylines();
};

void TestWindingCalculations::fundamentalWindingFactor_data()
{
    QTest::addColumn<int>("numberSlots");
    QTest::addColumn<int>("polePairs");
    QTest::addColumn<int>("layers");
    QTest::addColumn<int>("span"); // 0: automatic
    QTest::addColumn<double>("factor");
    QTest::addColumn<double>("tolerance");

    // Published values, to the three digits they are given with.
    QTest::newRow("12 slots, 5 pole pairs, double layer") << 12 << 5 << 2 << 0 << 0.933 << 5e-4;
    QTest::newRow("9 slots, 4 pole pairs, double layer") << 9 << 4 << 2 << 0 << 0.945 << 5e-4;
    QTest::newRow("12 slots, 4 pole pairs") << 12 << 4 << 2 << 0 << 0.866 << 5e-4;
    QTest::newRow("24 slots, 2 pole pairs, full pitch, single layer") << 24 << 2 << 1 << 0 << 0.966 << 5e-4;
    QTest::newRow("24 slots, 2 pole pairs, 5/6 pitch, double layer") << 24 << 2 << 2 << 5 << 0.933 << 5e-4;
    QTest::newRow("36 slots, 2 pole pairs, single layer") << 36 << 2 << 1 << 0 << 0.960 << 5e-4;
    // Exact values: q = 1 full pitch, cos 15 degrees, and sqrt(3) / 2.
    QTest::newRow("6 slots, 1 pole pair, double layer") << 6 << 1 << 2 << 0 << 1.0 << 1e-12;
    QTest::newRow("12 slots, 1 pole pair, double layer") << 12 << 1 << 2 << 0 << std::cos(M_PI / 12) << 1e-12;
    QTest::newRow("9 slots, 3 pole pairs, double layer") << 9 << 3 << 2 << 0 << std::sqrt(3.0) / 2 << 1e-12;
}

void TestWindingCalculations::fundamentalWindingFactor()
{
    QFETCH(int, numberSlots);
    QFETCH(int, polePairs);
    QFETCH(int, layers);
    QFETCH(int, span);
    QFETCH(double, factor);
    QFETCH(double, tolerance);

    Document document;
    configureWinding(document, numberSlots, polePairs, layers);
    Winding *winding = document.winding();
    if (span > 0) {
        winding->setAutoCalcCoilSpan(false);
        winding->setCoilSpan(span);
        QCOMPARE(winding->coilSpan(), span);
    }
    QCOMPARE(document.windingErrors(), WindingErrors(0));
    const double k1 = winding->windingFactor(1);
    QVERIFY2(std::abs(k1 - factor) <= tolerance, qPrintable(QString::number(k1, 'g', 10)));
}

void TestWindingCalculations::harmonicsOfDistributedWinding()
{
    // 24 slots, 2 pole pairs, double layer with 5/6 chording: q = 2 slots per
    // pole and phase, slot angle 30 degrees, pole pitch 6 slots, span 5.
    Document document;
    configureWinding(document, 24, 2, 2);
    Winding *winding = document.winding();
    winding->setAutoCalcCoilSpan(false);
    winding->setCoilSpan(5);
    const int q = 2;
    const double gamma = 30.0 * M_PI / 180.0;
    for (int n = 1; n < 80; n += 2) {
        const double kd = std::sin(n * q * gamma / 2) / (q * std::sin(n * gamma / 2));
        const double kp = std::sin(n * 5.0 / 6.0 * M_PI / 2);
        QVERIFY2(std::abs(winding->windingFactor(n) - std::abs(kd * kp)) < 1e-9,
                 qPrintable(QStringLiteral("harmonic %1: %2 against %3").arg(n).arg(winding->windingFactor(n)).arg(kd * kp)));
    }
    QVERIFY(std::abs(winding->windingFactor(5) - 0.0670) < 1e-4);

    winding->setModeLayoutCoils(Winding::ModeLayoutCoils::FromFile);
    QCOMPARE(winding->windingFactor(1), 0.0);
}

void TestWindingCalculations::wireDiameterFromGaugeOrFillFactor()
{
    StatorRegionsFixture fixture = fixtureFor(12, 1);
    fixture.cellSize = 10; // winding area 100 mm^2
    Document document;
    configureWinding(document, 12, 2, 1, 1, fixture.regions());
    Winding *winding = document.winding();
    QCOMPARE(winding->wireDiameter(), 0.455);

    winding->setNumberTurns(10);
    winding->setWireSizeMethod(Winding::WireSizeMethod::FillFactor);
    winding->setCoilFillFactor(0.5);
    QVERIFY(relativeError(winding->wireDiameter(), 2.0 * std::sqrt(5.0 / M_PI)) < 1e-12);

    winding->setWireSizeMethod(Winding::WireSizeMethod::SWG);
    QCOMPARE(winding->wireDiameter(), 0.508);
}

void TestWindingCalculations::fillFactors()
{
    Document document;
    const StatorRegionsFixture fixture = fixtureFor(12, 2);
    configureWinding(document, 12, 1, 2, 1, fixture.regions());
    Winding *winding = document.winding();
    winding->setNumberTurns(10);
    const double conductorArea = std::pow(0.455 / 2, 2) * M_PI * 10 * 2;
    const double windingArea = 2 * 16.0;
    const double slotArea = 8.0 * 14.0;
    QVERIFY(relativeError(winding->coilFillFactor(), conductorArea / windingArea) < 1e-12);
    QVERIFY(relativeError(winding->slotFillFactor(), conductorArea / slotArea) < 1e-12);

    // Without an outline the slot is its winding: both factors agree.
    StatorWindingRegions noOutline = fixture.regions();
    noOutline.topSlotPath = QPainterPath();
    document.setStatorWindingRegions(noOutline);
    QVERIFY(relativeError(winding->slotFillFactor(), winding->coilFillFactor()) < 1e-12);

    // A user fill factor gives the slot fill factor through the areas.
    document.setStatorWindingRegions(fixture.regions());
    winding->setWireSizeMethod(Winding::WireSizeMethod::FillFactor);
    winding->setCoilFillFactor(0.7);
    QVERIFY(relativeError(winding->slotFillFactor(), windingArea / slotArea * 0.7) < 1e-12);
    winding->setSlotFillFactor(0.1);
    QVERIFY(relativeError(winding->coilFillFactor(), slotArea / windingArea * 0.1) < 1e-12);
}

void TestWindingCalculations::fillFactorGivenUnderAWireGauge_data()
{
    QTest::addColumn<Winding::WireSizeMethod>("method");
    QTest::addColumn<QByteArray>("factor");
    QTest::addColumn<double>("value");
    for (const auto method : {Winding::WireSizeMethod::AWG, Winding::WireSizeMethod::SWG}) {
        const char *name = method == Winding::WireSizeMethod::AWG ? "AWG" : "SWG";
        QTest::addRow("%s, slot fill factor", name) << method << QByteArray("slotFillFactor") << 0.1;
        QTest::addRow("%s, coil fill factor", name) << method << QByteArray("coilFillFactor") << 0.1;
        // A slot factor that gives the user coil factor already held.
        QTest::addRow("%s, slot fill factor of the user coil factor", name)
            << method << QByteArray("slotFillFactor") << 2 * 16.0 / (8.0 * 14.0) * 0.9;
    }
}

// Under a wire gauge the fill factors are the wire's, whichever factor a
// script or an editor gives: the factor given is kept for the fill-factor
// method.
void TestWindingCalculations::fillFactorGivenUnderAWireGauge()
{
    QFETCH(Winding::WireSizeMethod, method);
    QFETCH(QByteArray, factor);
    QFETCH(double, value);
    Document document;
    const StatorRegionsFixture fixture = fixtureFor(12, 2);
    configureWinding(document, 12, 1, 2, 1, fixture.regions());
    Winding *winding = document.winding();
    winding->setNumberTurns(10);
    winding->setWireSizeMethod(method);
    const double d = winding->wireDiameter();
    const double conductorArea = std::pow(d / 2, 2) * M_PI * 10 * 2;
    const double windingArea = 2 * 16.0;
    const double slotArea = 8.0 * 14.0;

    winding->setProperty(factor.constData(), value);
    QCOMPARE(winding->wireDiameter(), d);
    QVERIFY(relativeError(winding->coilFillFactor(), conductorArea / windingArea) < 1e-12);
    QVERIFY(relativeError(winding->slotFillFactor(), conductorArea / slotArea) < 1e-12);
    // The given factor is the one the fill-factor method then uses.
    winding->setWireSizeMethod(Winding::WireSizeMethod::FillFactor);
    const double user = factor == "slotFillFactor" ? slotArea / windingArea * value : value;
    QVERIFY(relativeError(winding->coilFillFactor(), user) < 1e-12);
}

void TestWindingCalculations::wireLengthAndResistanceByHand()
{
    // 12 slots, 5 pole pairs, double layer: every coil spans one slot and joins
    // layer 0 (radius 60 mm) of one slot to layer 1 (66 mm) of the next, 30
    // degrees away. Its end turn, on both ends of the stack, is a rectangle:
    // out by the overhang, across the chord, back.
    QVERIFY(findConductorMaterial(QStringLiteral("copper"))); // the bundled library's annealed copper
    Document document;
    configureWinding(document, 12, 5, 2, 1, fixtureFor(12, 2).regions());
    document.setLaminationLength(100);
    document.setAxialStatorSkew(10);
    document.materials()->setStatorWindingMaterial(QStringLiteral("copper"));
    document.materials()->setStatorWindingTemperature(120);
    Winding *winding = document.winding();
    winding->setNumberTurns(5);
    winding->setStrandsConductor(2);
    winding->setWireSizeMethod(Winding::WireSizeMethod::WireDiameter);
    winding->setWireDiameter(1.0);
    winding->setAutoCalcEndAxialOverhang(false);
    winding->setEndAxialOverhang(10);

    for (const Winding::Coil &coil : winding->coilLayouts().at(Winding::A))
        QVERIFY(coil.fromLayer != coil.toLayer);
    const double r0 = 0.060, r1 = 0.066, t = 0.010, l = 0.1;
    const double chord = std::sqrt(r0 * r0 + r1 * r1 - 2 * r0 * r1 * std::cos(M_PI / 6));
    const double skew = 10.0 * M_PI / 180.0;
    const double active0 = std::sqrt(l * l + std::pow(2 * r0 * std::sin(skew / 2), 2));
    const double active1 = std::sqrt(l * l + std::pow(2 * r1 * std::sin(skew / 2), 2));
    const double perCoil = 2 * (2 * t + chord) + active0 + active1;
    const double phaseLength = 5 * 4 * perCoil;
    for (int phase = 0; phase < 3; ++phase)
        QVERIFY(relativeError(winding->phaseWireLengths()[phase], phaseLength) < 1e-12);
    QVERIFY(relativeError(winding->wireLength(), 3 * phaseLength) < 1e-12);

    const double area = 2 * M_PI * 0.5 * 0.5 / 1e6;
    const double resistance = kCopperResistivity * phaseLength / area * (1 + kCopperCoefficient * 100);
    QVERIFY(relativeError(winding->phaseResistance(), resistance) < 1e-12);
    for (int phase = 0; phase < 3; ++phase)
        QVERIFY(relativeError(winding->phaseResistances()[phase], resistance) < 1e-12);
    QVERIFY(!(document.windingErrors() & WindingError::Unbalanced));

    document.materials()->setStatorWindingTemperature(20);
    QVERIFY(relativeError(winding->phaseResistance(), resistance / (1 + kCopperCoefficient * 100)) < 1e-12);

    // Two parallel paths: each carries half the coils, a quarter of the resistance.
    winding->setParallelPaths(2);
    QCOMPARE(document.windingErrors(), WindingErrors(0));
    QVERIFY(relativeError(winding->phaseResistance(), resistance / (1 + kCopperCoefficient * 100) / 4) < 1e-12);
}

void TestWindingCalculations::wireLengthWithMixedSpans()
{
    // Mixed spans use the closed form: per coil s pi / Q (2 sqrt(h^2 + r^2) + 2 r)
    // for both end turns, r the radius of the slot's centroid, h the end-turn
    // height (overhang less the coil-side radius).
    Document document;
    configureWinding(document, 12, 5, 2, 1, fixtureFor(12, 2).regions());
    document.setLaminationLength(80);
    Winding *winding = document.winding();
    winding->setAutoCalcEndAxialOverhang(false);
    winding->setEndAxialOverhang(10);
    winding->setModeLayoutCoils(Winding::ModeLayoutCoils::Manual);
    Winding::LayoutCoils layout = winding->coilLayouts();
    layout[Winding::A][1].toSlot = 4; // (6, 4): span 2
    winding->setLayoutCoils(layout);
    QVERIFY(Winding::hasMixedCoilSpans(winding->coilLayouts(), 12));

    const double sideRadius = std::sqrt(32.0 / 2 / M_PI);
    const double h = (10 - sideRadius) / 1000;
    const double r = 0.063;
    const double l = 0.08;
    double expected = 0;
    for (const Winding::Coil &coil : winding->coilLayouts().at(Winding::A)) {
        int s = std::abs(coil.fromSlot - coil.toSlot);
        s = s > 6 ? 12 - s : s;
        expected += s * M_PI / 12 * (2 * std::sqrt(h * h + r * r) + 2 * r) + 2 * l;
    }
    QVERIFY(relativeError(winding->phaseWireLengths()[Winding::A], expected) < 1e-12);
}

void TestWindingCalculations::endTurnPolylines()
{
    // Single layer, span 3: P1, five points on the way, the point at the turn
    // doubled (out by one coil-side diameter, then back), and P2.
    StatorRegionsFixture fixture = fixtureFor(12, 1);
    Document document;
    configureWinding(document, 12, 2, 1, 1, fixture.regions());
    Winding *winding = document.winding();
    const Winding::Coil coil = winding->coilLayouts().at(Winding::A).first();
    QCOMPARE(coil.fromSlot, 3);
    QCOMPARE(coil.toSlot, 0);
    QCOMPARE(coil.direction, Winding::Direction::Outcoming);
    const Point3DList points = winding->coilFilaments(coil).filaments;
    QCOMPARE(points.size(), 8);
    auto angle = [](const Point3D &p) { return CoilGeometry::pointAngle(QPointF(p.x, p.y)); };
    auto radius = [](const Point3D &p) { return std::hypot(p.x, p.y); };
    QVERIFY(std::abs(angle(points.at(3)) - angle(points.at(4))) < 1e-9);
    const double sideDiameter = 2 * std::sqrt(16.0 / M_PI) / 1000;
    QVERIFY(std::abs(radius(points.at(3)) - 0.060 - sideDiameter) < 1e-12);
    QVERIFY(std::abs(radius(points.at(4)) - 0.060) < 1e-12);
    for (int i = 1; i < 8; ++i) // outgoing: from 0 towards 90 degrees
        QVERIFY(angle(points.at(i)) > angle(points.at(i - 1)) || i == 4);
    QCOMPARE(points.first().z, 0.0);
    QCOMPARE(points.last().z, 0.0);

    // An incoming coil runs through decreasing angles: 12 slots, 1 pole pair,
    // double layer, full pitch from slot 6 (270 degrees).
    configureWinding(document, 12, 1, 2, 1, fixtureFor(12, 2).regions());
    Winding::Coil incoming;
    for (const Winding::Coil &c : winding->coilLayouts().at(Winding::A)) {
        if (c.direction == Winding::Direction::Incoming)
            incoming = c;
    }
    QCOMPARE(incoming.direction, Winding::Direction::Incoming);
    const Point3DList turn = winding->coilFilaments(incoming).filaments;
    QCOMPARE(turn.size(), 13);
    const double a1 = angle(turn.first());
    for (int i = 1; i < 12; ++i)
        QVERIFY(std::abs(CoilGeometry::normalizeAngle(a1 - 15.0 * i) - angle(turn.at(i))) < 1e-9);

    // Adjacent slots: a rectangle out by the overhang, half of it side by side.
    for (auto orientation : {Winding::LayersOrientation::UpperLower, Winding::LayersOrientation::LeftRight}) {
        configureWinding(document, 12, 5, 2, 1, fixtureFor(12, 2, orientation).regions());
        winding->setLayersOrientation(orientation);
        document.setStatorWindingRegions(fixtureFor(12, 2, orientation).regions());
        winding->setAutoCalcEndAxialOverhang(false);
        winding->setEndAxialOverhang(12);
        const Point3DList rectangle = winding->coilFilaments(winding->coilLayouts().at(Winding::A).first()).filaments;
        const double t = orientation == Winding::LayersOrientation::LeftRight ? 0.006 : 0.012;
        QCOMPARE(rectangle.size(), 4);
        QCOMPARE(rectangle.at(0).z, 0.0);
        QCOMPARE(rectangle.at(1).z, t);
        QCOMPARE(rectangle.at(2).z, t);
        QCOMPARE(rectangle.at(3).z, 0.0);
        winding->setAutoCalcEndAxialOverhang(true);
    }
}

QTEST_MAIN(TestWindingCalculations)
#include "tst_windingcalculations.moc"
