#include "winding/neumannsums.h"

#include "base/concurrency.h"
#include "winding/coilpairkey.h"
#include "winding/filamentinductance.h"

#include <QDebug>
#include <QElapsedTimer>

#include <unordered_map>
#include <vector>

namespace {

int slotModulo(int value, int divisor)
{
    if (divisor < 1)
        return value;
    const int m = value % divisor;
    return m < 0 ? m + divisor : m;
}

using InductanceCache = Concurrency::concurrent_unordered_map<CoilPairKey, double, CoilPairKeyHash>;

// The sum over all pairs of coils of two phases.  Coil pairs of one shape
// and one slot difference have one mutual inductance: the distinct pairs not
// in the cache yet are evaluated in parallel; the sum then runs in list order,
// so the result does not depend on the threads.
double phaseInductance(const Winding::CoilFilamentsList &list1, const Winding::CoilFilamentsList &list2, int q,
                       double radius, InductanceCache &cache)
{
    auto keyOf = [q](const Winding::CoilFilaments &c1, const Winding::CoilFilaments &c2) {
        CoilPairKey key;
        key.slotDifference = slotModulo(c1.fromSlot - c2.fromSlot, q);
        key.direction1 = std::int8_t(c1.direction);
        key.direction2 = std::int8_t(c2.direction);
        key.fromLayer1 = std::int16_t(c1.fromLayer);
        key.toLayer1 = std::int16_t(c1.toLayer);
        key.fromLayer2 = std::int16_t(c2.fromLayer);
        key.toLayer2 = std::int16_t(c2.toLayer);
        key.span1 = slotModulo(c1.toSlot - c1.fromSlot, q);
        key.span2 = slotModulo(c2.toSlot - c2.fromSlot, q);
        key.sameCoil = c1.samePlacement(c2);
        return key;
    };

    const int n1 = list1.size();
    const int n2 = list2.size();
    std::vector<CoilPairKey> keys(std::size_t(n1) * std::size_t(n2));
    std::unordered_map<CoilPairKey, std::pair<int, int>, CoilPairKeyHash> missing;
    for (int i = 0; i < n1; ++i) {
        for (int k = 0; k < n2; ++k) {
            const CoilPairKey key = keyOf(list1.at(i), list2.at(k));
            keys[std::size_t(i) * n2 + k] = key;
            if (cache.find(key) == cache.end())
                missing.emplace(key, std::make_pair(i, k));
        }
    }
    std::vector<std::pair<CoilPairKey, std::pair<int, int>>> work(missing.begin(), missing.end());
    Concurrency::parallel_for(std::size_t(0), work.size(), [&](std::size_t w) {
        const auto &item = work[w];
        const double value = coilMutualInductance(list1.at(item.second.first), list2.at(item.second.second), radius);
        cache.insert({item.first, value});
    });

    double sum = 0.0;
    for (const CoilPairKey &key : keys)
        sum += cache.find(key)->second;
    return sum;
}

} // namespace

NeumannSums neumannSums(const PhaseFilaments &phases, int slotCount, double coilSideRadius)
{
    InductanceCache cache;
    QElapsedTimer timer;
    timer.start();
    auto sum = [&](const char *label, const char *result, const Winding::CoilFilamentsList &x,
                   const Winding::CoilFilamentsList &y) {
        qInfo() << label;
        const double value = phaseInductance(x, y, slotCount, coilSideRadius, cache);
        qInfo() << result << value;
        return value;
    };
    NeumannSums sums;
    sums.l1 = sum("A - A", "A - A, L1:", phases[Winding::A], phases[Winding::A]);
    sums.l2 = sum("B - B", "B - B, L2:", phases[Winding::B], phases[Winding::B]);
    sums.l3 = sum("C - C", "C - C, L3:", phases[Winding::C], phases[Winding::C]);
    sums.l12 = sum("A - B", "A - B, L12:", phases[Winding::A], phases[Winding::B]);
    sums.l13 = sum("A - C", "A - C, L13:", phases[Winding::A], phases[Winding::C]);
    qInfo() << "Inductance calculated at" << timer.elapsed() << "ms";
    return sums;
}

double coilMutualInductance(const Winding::CoilFilaments &cf1, const Winding::CoilFilaments &cf2, double coilSideRadius)
{
    if (cf1.filaments.size() != cf2.filaments.size()) {
        qCritical() << "cf1.filaments.count() != cf2.filaments.count()";
        return 0.0;
    }
    const bool sameCoil = cf1.samePlacement(cf2);
    double sum = 0.0;
    const Point3DList &p = cf1.filaments;
    const Point3DList &P = cf2.filaments;
    for (int j = 0; j + 1 < p.size(); ++j) {
        for (int k = 0; k + 1 < P.size(); ++k) {
            if (sameCoil && j == k) {
                const double length = vectorLength(pointDifference(p.at(j + 1), p.at(j)));
                if (length > 0)
                    sum += straightWireSelfInductance(length, coilSideRadius);
            } else {
                sum += filamentMutualInductance(p.at(j), p.at(j + 1), P.at(k), P.at(k + 1))
                    * FilamentInductance::kFilamentFactor;
            }
        }
    }
    return sum;
}
