// The hash of the cells of the grids that find nodes, segments and regions
// near a point (and of other integer keys of the geometry): a lattice of keys
// spreads over the buckets of a QHash, so that a lookup walks a short chain
// however the drawing lies.

#include "geometry/integerhash.h"

#include <QtTest>

#include <algorithm>
#include <vector>

class TestIntegerHash : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void latticeSpreadsOverBuckets_data();
    void latticeSpreadsOverBuckets();
};

void TestIntegerHash::latticeSpreadsOverBuckets_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("step");
    // QHash's bucket counts are a power of two plus a small prime offset.
    QTest::addColumn<int>("buckets");
    QTest::newRow("400 x 250 cells, 2^18 + 3 buckets") << 400 << 250 << 1 << 262147;
    QTest::newRow("447 x 280 cells, 2^18 + 3 buckets") << 447 << 280 << 1 << 262147;
    QTest::newRow("every third cell, 2^17 + 29 buckets") << 200 << 500 << 3 << 131101;
    QTest::newRow("node pairs 1000 apart, 2^16 + 1 buckets") << 60 << 1000 << 1000 << 65537;
}

// The longest chain a bucket holds stays short; Qt's hash of a pair of the
// same numbers put a few hundred cells into each of a few thousand buckets.
void TestIntegerHash::latticeSpreadsOverBuckets()
{
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(int, step);
    QFETCH(int, buckets);
    std::vector<int> chain(size_t(buckets), 0);
    int longest = 0;
    for (qint64 x = 0; x < columns; ++x)
        for (qint64 y = 0; y < rows; ++y) {
            const uint h = hashIntegers(x * step, y * step, 0, 0);
            longest = std::max(longest, ++chain[h % uint(buckets)]);
        }
    QVERIFY2(longest <= 10, qPrintable(QStringLiteral("%1 cells in one bucket").arg(longest)));
}

QTEST_GUILESS_MAIN(TestIntegerHash)
#include "tst_integerhash.moc"
