// The division of the sliding band's rings: a count near the air gap's own,
// which the chords of every meshed span of the stator and of the rotor divide,
// each item meshing as little of its part as that allows.
#include "mesh/motormeshbuilder.h"

#include <QtTest>

#include <cmath>
#include <numeric>

class TestRingDivision : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void knownDivisions_data();
    void knownDivisions();
    void machineSeries();
};

void TestRingDivision::knownDivisions_data()
{
    QTest::addColumn<double>("target");
    QTest::addColumn<int>("statorCopies");
    QTest::addColumn<int>("rotorCopies");
    QTest::addColumn<int>("chords");
    QTest::addColumn<int>("statorPitches");
    QTest::addColumn<int>("rotorPitches");
    // The count no division may fall below (0: none).
    QTest::addColumn<double>("minimum");
    // Half pitches of both parts divide a count near the target: one pitch each.
    QTest::newRow("72/6 antiperiodic sector") << 300.0 << 6 << 1 << 300 << 1 << 1 << 0.0;
    QTest::newRow("12 slots, 2 pole pairs, whole circle") << 100.0 << 12 << 4 << 96 << 1 << 1 << 0.0;
    // 51 slots and 16 pole pairs have no common sector: half pitches of both
    // need 3,264 chords; three slot pitches and two pole pitches in one item
    // each give 544, the least work within a factor of 1.5 of 400.
    QTest::newRow("51/16 whole circle") << 400.0 << 51 << 32 << 544 << 3 << 2 << 0.0;
    // With at least 589 chords 544 is too few and 1,088 too many for a target
    // of 680: one slot pitch and four pole pitches give 816.
    QTest::newRow("51/16 whole circle, a minimum") << 680.0 << 51 << 32 << 816 << 1 << 4 << 589.0;
    // The multiple nearest the target is 96; the next above the minimum 108.
    QTest::newRow("72/6 sector, a minimum above the nearest") << 100.0 << 6 << 1 << 108 << 1 << 1 << 100.5;
    // A target below one chord still gives a whole division.
    QTest::newRow("tiny target") << 0.2 << 1 << 1 << 2 << 1 << 1 << 0.0;
}

void TestRingDivision::knownDivisions()
{
    QFETCH(double, target);
    QFETCH(int, statorCopies);
    QFETCH(int, rotorCopies);
    QFETCH(int, chords);
    QFETCH(int, statorPitches);
    QFETCH(int, rotorPitches);
    QFETCH(double, minimum);
    const RingDivision d = MotorMeshBuilder::chooseRingDivision(target, statorCopies, rotorCopies, minimum);
    QCOMPARE(d.chords, chords);
    QCOMPARE(d.statorPitches, statorPitches);
    QCOMPARE(d.rotorPitches, rotorPitches);
}

void TestRingDivision::machineSeries()
{
    // Slot counts from 12 to 768 with pole-pair counts near half of them
    // (prime or not) and near a sixth, over the whole circle and over the
    // smallest sector both parts repeat in; targets from a coarse to a fine
    // air gap.
    for (int slotCount : {12, 24, 36, 48, 51, 72, 96, 192, 384, 768}) {
        for (int polePairs : {slotCount / 2 - 1, slotCount / 2 + 1, slotCount / 2 - 3, slotCount / 6, slotCount / 6 + 1}) {
            if (polePairs < 1)
                continue;
            const int common = std::gcd(slotCount, 2 * polePairs);
            for (int sectors : {1, common}) {
                const int statorCopies = slotCount / sectors;
                const int rotorCopies = 2 * polePairs / sectors;
                for (double perimeter : {40.0, 400.0, 4000.0}) {
                  // No minimum, or the Low setting's: chords of twice the
                  // layer height where it asks for 2.31 times.
                  for (double minimumShare : {0.0, 2.0 / std::sqrt(3.0)}) {
                    const double target = perimeter / sectors;
                    const double minimum = minimumShare * target;
                    const RingDivision d = MotorMeshBuilder::chooseRingDivision(target, statorCopies, rotorCopies, minimum);
                    const QByteArray where = QStringLiteral("%1 slots, %2 pole pairs, %3 sectors, target %4: %5 chords")
                                                 .arg(slotCount).arg(polePairs).arg(sectors).arg(target).arg(d.chords)
                                                 .toUtf8();
                    // Each item's span is a whole number of its pitches that
                    // tiles the part, and both spans' half pitches hold whole
                    // chords: the band's rings match the items' first rings.
                    QVERIFY2(d.statorPitches >= 1 && statorCopies % d.statorPitches == 0, where);
                    QVERIFY2(d.rotorPitches >= 1 && rotorCopies % d.rotorPitches == 0, where);
                    QVERIFY2(d.chords % (2 * statorCopies / d.statorPitches) == 0, where);
                    QVERIFY2(d.chords % (2 * rotorCopies / d.rotorPitches) == 0, where);
                    // Within a factor of 1.5 of the air gap's own count (a
                    // target under one chord gives two), and not below the
                    // minimum (the least even count above it where that is
                    // more).
                    const double expected = std::max(target, 2.0 / 1.5);
                    const double most = std::max(1.5 * expected, 2.0 * std::ceil(minimum / 2.0));
                    QVERIFY2(d.chords <= most && d.chords >= std::max(expected / 1.5, minimum), where);
                    // Spans of one pitch wherever those already divide.
                    const int plainUnit = std::lcm(2 * statorCopies, 2 * rotorCopies);
                    const double plain = plainUnit * std::max({1.0, std::round(target / plainUnit),
                                                               std::ceil(minimum / plainUnit)});
                    if (std::max(plain / target, target / plain) <= 1.5)
                        QVERIFY2(d.statorPitches == 1 && d.rotorPitches == 1, where);
                  }
                }
            }
        }
    }
}

QTEST_GUILESS_MAIN(TestRingDivision)

#include "tst_ringdivision.moc"
