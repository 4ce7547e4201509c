#include "../winding/statorregionsfixture.h"

#include "core/document.h"
#include "winding/winding.h"

#include <QtTest>


class TestDocumentSymmetry : public QObject
{
    Q_OBJECT

private slots:
    void symmetryOfRealLayouts_data();
    void symmetryOfRealLayouts();
    void layoutRepeats();
    void manualModeOnlyWeakens();
    void followsLayoutChanges();
};

void TestDocumentSymmetry::symmetryOfRealLayouts_data()
{
    QTest::addColumn<int>("numberSlots");
    QTest::addColumn<int>("polePairs");
    QTest::addColumn<int>("layers");
    QTest::addColumn<Document::BoundaryCondition>("automatic");
    QTest::addColumn<int>("periods");
    QTest::addColumn<Document::BoundaryCondition>("condition");
    QTest::addColumn<int>("storedPeriodicity");

    using D = Document;
    // Fractional-slot machines: the slots are no multiple of the pole pairs, so
    // the automatic condition stays None although the layout itself repeats
    // with inverted currents after half the machine (2 p / 2 odd).
    QTest::newRow("12 slots, 5 pole pairs") << 12 << 5 << 2 << D::None << 2 << D::Antiperiodic << 1;
    QTest::newRow("24 slots, 11 pole pairs") << 24 << 11 << 2 << D::None << 2 << D::Antiperiodic << 1;
    // 9 slots, 8 poles: an odd number of slots, no repetition at all.
    QTest::newRow("9 slots, 4 pole pairs") << 9 << 4 << 2 << D::None << 1 << D::None << 1;
    // Integral-slot machines: one pole pitch, anti-periodic.
    QTest::newRow("36 slots, 2 pole pairs, double layer") << 36 << 2 << 2 << D::Antiperiodic << 4 << D::Antiperiodic << 4;
    QTest::newRow("36 slots, 2 pole pairs, single layer") << 36 << 2 << 1 << D::Antiperiodic << 4 << D::Antiperiodic << 4;
    QTest::newRow("12 slots, 2 pole pairs, single layer") << 12 << 2 << 1 << D::Antiperiodic << 4 << D::Antiperiodic << 4;
    // Three slots per period, an odd number: periodic only.
    QTest::newRow("9 slots, 3 pole pairs") << 9 << 3 << 2 << D::Periodic << 3 << D::Periodic << 3;
    QTest::newRow("12 slots, 4 pole pairs") << 12 << 4 << 2 << D::Periodic << 4 << D::Periodic << 4;
    // No feasible layout, or counts of zero: the whole machine.
    QTest::newRow("10 slots, 2 pole pairs") << 10 << 2 << 2 << D::None << 1 << D::None << 1;
    QTest::newRow("no pole pairs") << 12 << 0 << 2 << D::None << 1 << D::None << 1;
    QTest::newRow("no slots") << 0 << 2 << 2 << D::None << 1 << D::None << 1;
}

void TestDocumentSymmetry::symmetryOfRealLayouts()
{
    QFETCH(int, numberSlots);
    QFETCH(int, polePairs);
    QFETCH(int, layers);
    QFETCH(Document::BoundaryCondition, automatic);
    QFETCH(int, periods);
    QFETCH(Document::BoundaryCondition, condition);
    QFETCH(int, storedPeriodicity);

    Document document;
    configureWinding(document, numberSlots, polePairs, layers);
    const QString layout = document.winding()->layoutString();
    if (periods > 1)
        QCOMPARE(layout.size(), 2 * layers * numberSlots);
    QCOMPARE(document.automaticBoundaryCondition(), automatic);
    const Document::Symmetry symmetry = document.symmetry();
    QCOMPARE(symmetry.periods, periods);
    QCOMPARE(symmetry.condition, condition);
    QCOMPARE(document.boundaryConditionMode(), Document::Automatic);
    QCOMPARE(document.boundaryCondition(), automatic);
    QCOMPARE(document.periodicity(), storedPeriodicity);
}

void TestDocumentSymmetry::layoutRepeats()
{
    Document document;
    configureWinding(document, 12, 2, 1);
    const QString layout = document.winding()->layoutString();
    QCOMPARE(layout, QStringLiteral("-A+B-C+A-B+C-A+B-C+A-B+C"));
    // Repeats after 6 slots, and with inverted currents after 3.
    QVERIFY(document.layoutRepeats(layout, 2, Document::Periodic));
    QVERIFY(document.layoutRepeats(layout, 2, Document::Antiperiodic));
    QVERIFY(!document.layoutRepeats(layout, 4, Document::Periodic));
    QVERIFY(!document.layoutRepeats(layout, 5, Document::Periodic)); // 12 is no multiple of 5
    QVERIFY(!document.layoutRepeats(layout, 2, Document::None));
    // An empty cell in the compared part breaks the anti-periodic test.
    QString gap = layout;
    gap.replace(0, 2, QStringLiteral(".."));
    gap.replace(12, 2, QStringLiteral(".."));
    QVERIFY(document.layoutRepeats(gap, 2, Document::Periodic));
    QVERIFY(!document.layoutRepeats(gap, 2, Document::Antiperiodic));
    // A string shorter than the machine never repeats.
    QVERIFY(!document.layoutRepeats(layout.left(10), 2, Document::Periodic));
}

void TestDocumentSymmetry::manualModeOnlyWeakens()
{
    // One pole pair: a periodic sector would be the whole machine.
    Document document;
    configureWinding(document, 12, 1, 2);
    QCOMPARE(document.automaticBoundaryCondition(), Document::Antiperiodic);
    document.setBoundaryConditionMode(Document::Manual);
    document.setBoundaryCondition(Document::Periodic);
    document.updateBoundaryCondition();
    QCOMPARE(document.boundaryCondition(), Document::None);
    QCOMPARE(document.periodicity(), 1);

    // A manual anti-periodic choice on a periodic machine stays periodic.
    Document periodic;
    configureWinding(periodic, 12, 4, 2);
    QCOMPARE(periodic.automaticBoundaryCondition(), Document::Periodic);
    periodic.setBoundaryConditionMode(Document::Manual);
    periodic.setBoundaryCondition(Document::Antiperiodic);
    periodic.updateBoundaryCondition();
    QCOMPARE(periodic.boundaryCondition(), Document::Periodic);
    QCOMPARE(periodic.periodicity(), 4);
}

void TestDocumentSymmetry::followsLayoutChanges()
{
    Document document;
    configureWinding(document, 12, 5, 2);
    QCOMPARE(document.boundaryCondition(), Document::None);
    document.setRotorNumberPolePairs(2);
    QCOMPARE(document.boundaryCondition(), Document::Antiperiodic);
    QCOMPARE(document.periodicity(), 4);
    // A layout read from a file starts empty: the whole machine.
    document.winding()->setModeLayoutCoils(Winding::ModeLayoutCoils::FromFile);
    QCOMPARE(document.boundaryCondition(), Document::None);
    QCOMPARE(document.periodicity(), 1);
}

QTEST_MAIN(TestDocumentSymmetry)
#include "tst_documentsymmetry.moc"
