/*
 * Checks the material library's records against physical limits, the figures guaranteed for the
 * grades, and fixed unit strings. Records come from the library's lists or are looked up by
 * lower-case name, and the tests only read them. Two helpers turn a steel's tables into a number
 * at a wanted point and answer NaN when they cannot; as comparisons with NaN are false, a gap in
 * the data fails the check that uses it. A failed check ends its test function or data row at
 * once, so later lines may rely on earlier ones.
 */
#include "materials/materiallibrary.h"
#include "materials/steinmetzfit.h"

#include <QtTest>

#include <cmath>

namespace {

// Permeability of free space in H/m, about 1.2566e-6. It turns B into polarisation for the steels
// and a remanence into a coercivity limit for the magnets.
const double mu0 = 4e-7 * M_PI;

// Flux density of a table at a field strength, linear between its rows.
double fluxDensityAt(const BHCurveDescribe &curve, double h)
{
    // Takes the first row at or above h and interpolates from the row before it, so H must rise
    // strictly; steels() checks that before calling. With rows (2000, 1.50) and (3000, 1.60), h =
    // 2500 gives t = 0.5 and 1.55 T.
    for (int i = 1; i < curve.h.size(); ++i) {
        if (curve.h[i] >= h) {
            const double t = (h - curve.h[i - 1]) / (curve.h[i] - curve.h[i - 1]);
            return curve.b[i - 1] + t * (curve.b[i] - curve.b[i - 1]);
        }
    }
    // Beyond the last row, or with fewer than two rows, there is no value, and NaN fails the range
    // checks in steels().
    return qQNaN();
}

// Specific loss of a steel at a frequency and peak flux density: the table's
// row, or the file's coefficients.
double lossAt(const MaterialIronDescribe &steel, double f, double b)
{
    const IronLossDescribe &t = steel.ironLoss;
    for (int i = 0; i < t.loss.size(); ++i) {
        // Both values must match a row; nothing is interpolated. qFuzzyCompare is relative and
        // unsuited to zero, but the tests ask at 50 Hz and 1 T or above.
        if (qFuzzyCompare(t.frequency[i], f) && qFuzzyCompare(t.fluxDensity[i], b))
            return t.loss[i];
    }
    // A point missing from the table falls through to the coefficients; a nonzero alfa is the sign
    // that the record has them.
    if (steel.alfa != 0.0)
        return steinmetzLoss({steel.kh, steel.ke, steel.alfa, steel.beta}, f, b);
    return qQNaN();
}

} // namespace

class TestBundledMaterials : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void libraryIsComplete();
    void steels_data();
    void steels();
    void lossesGrowWithFluxDensityAndFrequency();
    void magnets();
    void conductors();
};

void TestBundledMaterials::libraryIsComplete()
{
    QCOMPARE(conductorMaterials().size(), 2);
    QVERIFY(ironMaterials().size() >= 7);
    QVERIFY(magnetMaterials().size() >= 6);
    // Steels are counted by where their losses come from, so that both branches of lossAt() are
    // known to have data behind them.
    int tables = 0, coefficientsOnly = 0;
    for (const MaterialIronDescribe &steel : ironMaterials()) {
        QVERIFY2(!steel.description.isEmpty(), qPrintable(steel.name));
        QVERIFY2(steel.bhCurve.h.size() >= 15, qPrintable(steel.name));
        QCOMPARE(steel.bhCurve.hUnit, QStringLiteral("A/m"));
        QCOMPARE(steel.bhCurve.bUnit, QStringLiteral("T"));
        if (steel.ironLoss.loss.isEmpty()) {
            // Without a table, lossAt() can use nothing but these four coefficients, so they must
            // be there together.
            QVERIFY2(steel.kh > 0 && steel.alfa > 0 && steel.beta > 0 && steel.ke > 0, qPrintable(steel.name));
            ++coefficientsOnly;
        } else {
            // A frequency is repeated on the rows that share it, so a set is used to count the
            // distinct ones.
            QSet<double> frequencies(steel.ironLoss.frequency.cbegin(), steel.ironLoss.frequency.cend());
            QVERIFY2(frequencies.size() >= 4, qPrintable(steel.name));
            ++tables;
        }
    }
    QVERIFY(tables >= 6);
    QVERIFY(coefficientsOnly >= 1);
    // File names are lower case, so the names are too.
    for (const MaterialMagnetDescribe &m : magnetMaterials())
        QCOMPARE(m.name, m.name.toLower());
}

void TestBundledMaterials::steels_data()
{
    // Minimum polarisation J = B - mu0 H at 2500, 5000 and 10000 A/m (EN 10106
    // for the M grades; for the thin grade the usual figures of such steels),
    // and the loss figure in the grade's name with its condition.
    QTest::addColumn<QString>("name");
    // The j columns are lower limits in T; maximumLoss is in W/kg and density in kg/m^3.
    QTest::addColumn<double>("j2500");
    QTest::addColumn<double>("j5000");
    QTest::addColumn<double>("j10000");
    QTest::addColumn<double>("frequency");
    QTest::addColumn<double>("fluxDensity");
    QTest::addColumn<double>("maximumLoss");
    QTest::addColumn<double>("density");
    // The first string labels the row in the test output, the second is the library's key.
    // M235-35A stands for at most 2.35 W/kg at 50 Hz and 1.5 T.
    QTest::newRow("M235-35A") << "m235-35a" << 1.49 << 1.60 << 1.70 << 50.0 << 1.5 << 2.35 << 7600.0;
    QTest::newRow("M270-35A") << "m270-35a" << 1.49 << 1.60 << 1.70 << 50.0 << 1.5 << 2.70 << 7650.0;
    QTest::newRow("M330-35A") << "m330-35a" << 1.49 << 1.60 << 1.70 << 50.0 << 1.5 << 3.30 << 7650.0;
    QTest::newRow("M270-50A") << "m270-50a" << 1.49 << 1.60 << 1.70 << 50.0 << 1.5 << 2.70 << 7600.0;
    QTest::newRow("M400-50A") << "m400-50a" << 1.53 << 1.63 << 1.73 << 50.0 << 1.5 << 4.00 << 7700.0;
    QTest::newRow("M600-50A") << "m600-50a" << 1.57 << 1.66 << 1.76 << 50.0 << 1.5 << 6.00 << 7750.0;
    QTest::newRow("M800-50A") << "m800-50a" << 1.60 << 1.70 << 1.78 << 50.0 << 1.5 << 8.00 << 7800.0;
    // This grade is rated at 400 Hz and 1.0 T, which is why the loss condition is a pair of
    // columns and not a constant.
    QTest::newRow("NO20, P1.0/400") << "no20-1200" << 1.45 << 1.56 << 1.66 << 400.0 << 1.0 << 12.00 << 7650.0;
}

void TestBundledMaterials::steels()
{
    QFETCH(QString, name);
    const MaterialIronDescribe *steel = findIronMaterial(name);
    QVERIFY(steel);
    const BHCurveDescribe &curve = steel->bhCurve;
    QCOMPARE(curve.h.first(), 0.0);
    QCOMPARE(curve.b.first(), 0.0);
    for (int i = 1; i < curve.h.size(); ++i) {
        // Strict growth also keeps the slope below, and fluxDensityAt() further down, from
        // dividing by zero.
        QVERIFY2(curve.h[i] > curve.h[i - 1] && curve.b[i] > curve.b[i - 1], qPrintable(QString::number(i)));
        // The differential permeability falls as the steel saturates, and
        // never below that of free space.
        const double slope = (curve.b[i] - curve.b[i - 1]) / (curve.h[i] - curve.h[i - 1]);
        // The slope approaches mu0 near saturation, so 0.1 % is left for rounding in the table.
        QVERIFY2(slope >= mu0 * 0.999, qPrintable(QString::number(curve.h[i])));
    }
    // Saturated: J levels off at the saturation polarisation of silicon steel.
    const double jLast = curve.b.last() - mu0 * curve.h.last();
    QVERIFY(jLast > 1.9 && jLast < 2.16);

    QFETCH(double, j2500);
    QFETCH(double, j5000);
    QFETCH(double, j10000);
    // At these fields mu0 H is about 0.003, 0.006 and 0.013 T. B = 1.55 T at 2500 A/m gives J =
    // 1.547 T, inside the window of 1.53 to 1.68 T for M400-50A.
    const double j[3] = {fluxDensityAt(curve, 2500) - mu0 * 2500, fluxDensityAt(curve, 5000) - mu0 * 5000,
                         fluxDensityAt(curve, 10000) - mu0 * 10000};
    // The upper bound catches values too high for the grade, which the guaranteed minimum alone
    // would let through.
    QVERIFY2(j[0] >= j2500 && j[0] < j2500 + 0.15, qPrintable(QString::number(j[0])));
    QVERIFY2(j[1] >= j5000 && j[1] < j5000 + 0.15, qPrintable(QString::number(j[1])));
    QVERIFY2(j[2] >= j10000 && j[2] < j10000 + 0.15, qPrintable(QString::number(j[2])));

    QFETCH(double, frequency);
    QFETCH(double, fluxDensity);
    QFETCH(double, maximumLoss);
    // For M400-50A the accepted range is 3.20 to 4.00 W/kg.
    const double loss = lossAt(*steel, frequency, fluxDensity);
    // Typical values lie below the guaranteed maximum, but not far below it.
    QVERIFY2(loss <= maximumLoss && loss >= 0.8 * maximumLoss, qPrintable(QString::number(loss)));
    QTEST(steel->massDensity, "density");
    // Units are compared as exact strings: steels use the superscript character, conductors write
    // ^3.
    QCOMPARE(steel->massDensityUnit, QStringLiteral("kg/m\u00B3"));
}

void TestBundledMaterials::lossesGrowWithFluxDensityAndFrequency()
{
    for (const MaterialIronDescribe &steel : ironMaterials()) {
        const IronLossDescribe &t = steel.ironLoss;
        for (int i = 1; i < t.loss.size(); ++i) {
            // Neighbouring rows are compared within one frequency; where the frequency changes,
            // the flux density may start low again.
            if (t.frequency[i] == t.frequency[i - 1])
                QVERIFY2(t.fluxDensity[i] > t.fluxDensity[i - 1] && t.loss[i] > t.loss[i - 1],
                         qPrintable(QStringLiteral("%1 row %2").arg(steel.name).arg(i)));
        }
        // Per cycle, the loss at 1 T grows with frequency (eddy currents).
        double previous = 0;
        // Hysteresis loss per cycle hardly depends on frequency, while the eddy current part grows
        // with it. A steel needs a 1 T row at these four frequencies, or coefficients; otherwise
        // lossAt() gives NaN and the check fails.
        for (double f : {50.0, 100.0, 200.0, 400.0}) {
            const double perCycle = lossAt(steel, f, 1.0) / f;
            QVERIFY2(perCycle > previous, qPrintable(steel.name));
            previous = perCycle;
        }
    }
}

void TestBundledMaterials::magnets()
{
    QStringList families;
    for (const MaterialMagnetDescribe &m : magnetMaterials()) {
        // The byte array must outlive the pointer taken from it, which the messages below use
        // until the end of the pass.
        const QByteArray nameBytes = m.name.toUtf8();
        const char *name = nameBytes.constData();
        QCOMPARE(m.remanenceUnit, QStringLiteral("T"));
        QCOMPARE(m.coercivityUnit, QStringLiteral("kA/m"));
        QCOMPARE(m.intrinsicCoercivityUnit, QStringLiteral("kA/m"));
        QCOMPARE(m.resistivityUnit, QStringLiteral("Ohm*m"));
        QVERIFY2(m.relativePermeability >= 1.0 && m.relativePermeability <= 1.15, name);
        // A straight recoil line: HcB <= Br / (mu0 mu_r), and HcB <= HcJ.
        const double line = m.remanence / (mu0 * m.relativePermeability) / 1000;
        // With Br = 1.2 T and mu_r = 1.05 the line gives about 909 kA/m, so HcB must lie between
        // about 682 and 909 kA/m.
        QVERIFY2(m.coercivity <= line && m.coercivity >= 0.75 * line, name);
        QVERIFY2(m.coercivity <= m.intrinsicCoercivity, name);
        QVERIFY2(m.remanenceTemperatureCoefficient < 0 && m.remanenceTemperatureCoefficient > -0.25, name);
        // The beginning of the name selects the family and its limits. Lower-case prefixes are
        // enough because libraryIsComplete() demands lower-case names; an unknown prefix ends in
        // QFAIL.
        if (m.name.startsWith(QLatin1Char('n'))) {
            families << QStringLiteral("NdFeB");
            QVERIFY2(m.remanence > 1.1 && m.remanence < 1.5 && m.massDensity > 7300 && m.massDensity < 7700, name);
            QVERIFY2(m.resistivity > 1e-6 && m.resistivity < 2e-6, name);
        } else if (m.name.startsWith(QLatin1String("sm"))) {
            families << QStringLiteral("SmCo");
            QVERIFY2(m.remanence > 0.8 && m.remanence < 1.2 && m.massDensity > 8100 && m.massDensity < 8500, name);
        } else if (m.name.startsWith(QLatin1String("ferrite"))) {
            families << QStringLiteral("ferrite");
            QVERIFY2(m.remanence > 0.2 && m.remanence < 0.5 && m.massDensity > 4700 && m.massDensity < 5100, name);
            // Ferrite is a ceramic, with a resistivity about a million times that of the metallic
            // magnets.
            QVERIFY2(m.resistivity > 1.0, name);
        } else {
            QFAIL(name);
        }
    }
    // The list has one entry per magnet, so count() gives the number of grades in a family.
    QVERIFY(families.count(QStringLiteral("NdFeB")) >= 4);
    QVERIFY(families.contains(QStringLiteral("SmCo")));
    QVERIFY(families.contains(QStringLiteral("ferrite")));
    // Temperature classes: the intrinsic coercivity rises with the class.
    QVERIFY(findMagnetMaterial(QStringLiteral("n42"))->intrinsicCoercivity
            < findMagnetMaterial(QStringLiteral("n45sh"))->intrinsicCoercivity);
    // Neighbouring comparisons share a grade, so the three together order n42, n45sh, n38uh and
    // n35eh.
    QVERIFY(findMagnetMaterial(QStringLiteral("n45sh"))->intrinsicCoercivity
            < findMagnetMaterial(QStringLiteral("n38uh"))->intrinsicCoercivity);
    QVERIFY(findMagnetMaterial(QStringLiteral("n38uh"))->intrinsicCoercivity
            < findMagnetMaterial(QStringLiteral("n35eh"))->intrinsicCoercivity);
}

void TestBundledMaterials::conductors()
{
    const MaterialConductorDescribe *copper = findConductorMaterial(QStringLiteral("copper"));
    const MaterialConductorDescribe *aluminium = findConductorMaterial(QStringLiteral("aluminium"));
    QVERIFY(copper && aluminium);
    // Annealed copper: 1/58 ohm mm^2/m; aluminium 61 % of its conductivity.
    QVERIFY(std::abs(copper->resistivity - 1.7241e-8) < 1e-11);
    // Resistivities are the inverse of conductivities, so copper over aluminium gives aluminium's
    // relative conductivity. The tolerance puts aluminium between about 2.80e-8 and 2.85e-8 Ohm*m.
    QVERIFY(std::abs(copper->resistivity / aluminium->resistivity - 0.61) < 0.005);
    QVERIFY(copper->temperatureCoefficient > 0.0038 && copper->temperatureCoefficient < 0.0040);
    QVERIFY(aluminium->temperatureCoefficient > 0.0039 && aluminium->temperatureCoefficient < 0.0042);
    QVERIFY(copper->massDensity > 8800 && copper->massDensity < 8970);
    QVERIFY(aluminium->massDensity > 2690 && aluminium->massDensity < 2710);
    QCOMPARE(copper->resistivityUnit, QStringLiteral("Ohm*m"));
    QCOMPARE(copper->massDensityUnit, QStringLiteral("kg/m^3"));
}

// The moc output is included below because the Q_OBJECT class is declared in this source file and
// not in a header.
QTEST_MAIN(TestBundledMaterials)
#include "tst_bundledmaterials.moc"
