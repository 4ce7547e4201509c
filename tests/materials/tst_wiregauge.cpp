#include "materials/wiregauge.h"
#include "materialwidgets/wiresizemethodcombobox.h"
#include "materialwidgets/wireswgcombobox.h"

#include <QtTest>

#include <cmath>

class TestWireGauge : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void awgFollowsTheGaugeLaw();
    void swgMatchesItsInchTable();
    void lookups_data();
    void lookups();
    void swgComboBox();
    void wireSizeMethodComboBox();
};

void TestWireGauge::awgFollowsTheGaugeLaw()
{
    const QList<WireGauge> &table = awgTable();
    QCOMPARE(table.size(), 44);
    QCOMPARE(&table, &awgTable());
    for (int i = 0; i < table.size(); ++i) {
        // Row 0 is 4/0 = gauge -3, row 3 is 1/0 = gauge 0, row 4 gauge 1.
        const int n = i - 3;
        const QString name = n <= 0 ? QStringLiteral("%1/0 AWG").arg(1 - n) : QStringLiteral("%1 AWG").arg(n);
        QCOMPARE(table.at(i).name, name);
        const double d = 0.127 * std::pow(92.0, (36.0 - n) / 39.0);
        // Three significant figures at most (30 AWG is listed as 0.254 for 0.2546).
        QVERIFY2(std::abs(table.at(i).diameter - d) <= 0.0035 * d, qPrintable(name));
        if (i > 0)
            QVERIFY(table.at(i).diameter < table.at(i - 1).diameter);
    }
}

void TestWireGauge::swgMatchesItsInchTable()
{
    // Imperial Standard Wire Gauge in thousandths of an inch, 7/0 to 50.
    const double mils[57] = {500, 464, 432, 400, 372, 348, 324, 300, 276, 252, 232, 212, 192, 176, 160, 144, 128, 116, 104,
                             92,  80,  72,  64,  56,  48,  40,  36,  32,  28,  24,  22,  20,  18,  16.4, 14.8, 13.6, 12.4,
                             11.6, 10.8, 10, 9.2, 8.4, 7.6, 6.8, 6, 5.2, 4.8, 4.4, 4, 3.6, 3.2, 2.8, 2.4, 2, 1.6, 1.2, 1};
    const QList<WireGauge> &table = swgTable();
    QCOMPARE(table.size(), 57);
    for (int i = 0; i < 57; ++i) {
        const int n = i - 6; // row 6 is 1/0
        const QString name = n <= 0 ? QStringLiteral("%1/0 SWG").arg(1 - n) : QStringLiteral("%1 SWG").arg(n);
        QCOMPARE(table.at(i).name, name);
        const double mm = mils[i] * 0.0254;
        QVERIFY2(std::abs(table.at(i).diameter - mm) <= 5.1e-4, qPrintable(name));
    }
}

void TestWireGauge::lookups_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("awg");
    QTest::addColumn<int>("awgRow");
    QTest::addColumn<double>("swg");
    QTest::addColumn<int>("swgRow");
    QTest::newRow("24 AWG") << "24 AWG" << 0.511 << 27 << 0.0 << -1;
    QTest::newRow("24 SWG") << "24 SWG" << 0.0 << -1 << 0.559 << 30;
    QTest::newRow("30 AWG") << "30 AWG" << 0.254 << 33 << 0.0 << -1;
    QTest::newRow("33 SWG") << "33 SWG" << 0.0 << -1 << 0.254 << 39;
    QTest::newRow("1/0 AWG") << "1/0 AWG" << 8.251 << 3 << 0.0 << -1;
    QTest::newRow("1/0 SWG") << "1/0 SWG" << 0.0 << -1 << 8.23 << 6;
    QTest::newRow("lower case") << "24 awg" << 0.0 << -1 << 0.0 << -1;
    QTest::newRow("plain zero") << "0 AWG" << 0.0 << -1 << 0.0 << -1;
    QTest::newRow("empty") << "" << 0.0 << -1 << 0.0 << -1;
    QTest::newRow("blank around") << " 24 AWG" << 0.0 << -1 << 0.0 << -1;
}

void TestWireGauge::lookups()
{
    QFETCH(QString, name);
    QTEST(awgDiameter(name), "awg");
    QTEST(awgIndex(name), "awgRow");
    QTEST(swgDiameter(name), "swg");
    QTEST(swgIndex(name), "swgRow");
}

void TestWireGauge::swgComboBox()
{
    WireSwgComboBox box;
    QSignalSpy spy(&box, &WireSwgComboBox::currentNameChanged);
    QCOMPARE(box.count(), 57);
    QCOMPARE(box.currentText(), QStringLiteral("24 SWG"));
    QVERIFY(!box.itemData(0).isValid());
    box.setCurrentIndex(31);
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("25 SWG"));
    box.setCurrentName(QStringLiteral("25 SWG"));
    QCOMPARE(spy.size(), 1);
    // A name outside the table clears the selection and reports nothing.
    box.setCurrentName(QStringLiteral("25 AWG"));
    QCOMPARE(box.currentIndex(), -1);
    QCOMPARE(spy.size(), 1);
    box.setCurrentName(QStringLiteral("7/0 SWG"));
    QCOMPARE(spy.size(), 2);
    QCOMPARE(spy.at(1).at(0).toString(), QStringLiteral("7/0 SWG"));
}

void TestWireGauge::wireSizeMethodComboBox()
{
    WireSizeMethodComboBox box;
    QSignalSpy spy(&box, &WireSizeMethodComboBox::currentValueChanged);
    QCOMPARE(box.count(), 4);
    QCOMPARE(box.currentText(), QStringLiteral("AWG"));
    QCOMPARE(box.itemText(2), QStringLiteral("Wire diameter"));
    QCOMPARE(box.itemData(2).userType(), qMetaTypeId<Winding::WireSizeMethod>());
    QCOMPARE(QMetaType::typeName(qMetaTypeId<Winding::WireSizeMethod>()), "Winding::WireSizeMethod");
    box.setCurrentValue(Winding::WireSizeMethod::FillFactor);
    QCOMPARE(box.currentIndex(), 3);
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0).at(0).value<Winding::WireSizeMethod>(), Winding::WireSizeMethod::FillFactor);
    box.setCurrentValue(Winding::WireSizeMethod::FillFactor);
    QCOMPARE(spy.size(), 1);
    box.setCurrentIndex(-1);
    QCOMPARE(spy.size(), 1);
    box.setCurrentIndex(1);
    QCOMPARE(spy.size(), 2);
    QCOMPARE(spy.at(1).at(0).value<Winding::WireSizeMethod>(), Winding::WireSizeMethod::SWG);
}

QTEST_MAIN(TestWireGauge)
#include "tst_wiregauge.moc"
