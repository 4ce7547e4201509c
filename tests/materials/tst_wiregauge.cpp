#include "materials/wiregauge.h"

#include <QtTest>

#include <cmath>

class TestWireGauge : public QObject
{
    Q_OBJECT

private slots:
    void lookups();
    void awgFollowsItsFormula();
    void swgFollowsItsInchSizes();
};

void TestWireGauge::lookups()
{
    QCOMPARE(awgTable().size(), 44);
    QCOMPARE(swgTable().size(), 57);
    QCOMPARE(awgDiameter(QStringLiteral("24 AWG")), 0.511);
    QCOMPARE(awgIndex(QStringLiteral("24 AWG")), 27);
    QCOMPARE(swgDiameter(QStringLiteral("24 SWG")), 0.559);
    QCOMPARE(swgIndex(QStringLiteral("24 SWG")), 30);
    QCOMPARE(awgDiameter(QStringLiteral("24 awg")), 0.0);
    QCOMPARE(awgIndex(QStringLiteral("24 awg")), -1);
    QCOMPARE(awgDiameter(QString()), 0.0);
    QCOMPARE(swgIndex(QStringLiteral("0 SWG")), -1);
    QCOMPARE(awgIndex(QStringLiteral("1/0 AWG")), 3);
    QCOMPARE(awgDiameter(QStringLiteral("30 AWG")), 0.254);
    QCOMPARE(swgDiameter(QStringLiteral("33 SWG")), 0.254);
}

void TestWireGauge::awgFollowsItsFormula()
{
    // d = 0.127 mm x 92^((36 - n) / 39), with 4/0 as n = -3; the table rounds.
    for (int i = 0; i < awgTable().size(); ++i) {
        const int n = i - 3;
        const double d = 0.127 * std::pow(92.0, (36.0 - n) / 39.0);
        QVERIFY2(std::abs(awgTable().at(i).diameter - d) / d < 3e-3, qPrintable(awgTable().at(i).name));
    }
}

void TestWireGauge::swgFollowsItsInchSizes()
{
    const QMap<QString, double> inches{{"7/0 SWG", 0.5}, {"24 SWG", 0.022}, {"25 SWG", 0.020}, {"50 SWG", 0.001}};
    for (auto it = inches.cbegin(); it != inches.cend(); ++it)
        QVERIFY(std::abs(swgDiameter(it.key()) - it.value() * 25.4) < 1e-3);
    for (int i = 1; i < swgTable().size(); ++i)
        QVERIFY(swgTable().at(i).diameter < swgTable().at(i - 1).diameter);
}

QTEST_APPLESS_MAIN(TestWireGauge)
#include "tst_wiregauge.moc"
