// End-winding inductance: Neumann integrals over the end-turn filaments of all
// coils when every coil has the same span, Hanselman's table method otherwise.
#include "winding/winding.h"

#include "winding/statorwindingregions.h"
#include "winding/windingowner.h"
#include "winding/coilgeometry.h"
#include "winding/filamentinductance.h"
#include "winding/mutualinductancecache.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QtMath>

#include <cmath>
#include <unordered_map>
#include <vector>

namespace {

const char *const kNeumannText = "(By Neumann integrals)";
const char *const kHanselmanText = "(By Hanselman method)";
const char *const kNeumannErrorText = "Neumann integrals solution error detected";

// Hanselman's end-turn coefficients: rows 1 to 5 coils per phase per pole
// pair, columns spans 4 to 15 slots.
const QVector<double> &hanselmanTable()
{
    static const QVector<double> table{
        1.0,  1.0,  1.0,  1.0,  1.0,  1.0,  1.0,  1.0,  1.0,  1.0,  1.0,  1.0,
        1.53, 1.62, 1.68, 1.73, 1.76, 1.79, 1.81, 1.83, 1.84, 1.85, 1.86, 1.87,
        1.78, 2.01, 2.17, 2.28, 2.37, 2.44, 2.49, 2.54, 2.58, 2.61, 2.64, 2.66,
        1.83, 2.19, 2.47, 2.67, 2.83, 2.96, 3.06, 3.14, 3.21, 3.27, 3.32, 3.37,
        1.85, 2.22, 2.61, 2.91, 3.15, 3.35, 3.5,  3.63, 3.74, 3.84, 3.92, 3.99,
    };
    return table;
}

int modulo(int value, int divisor)
{
    if (divisor < 1)
        return value;
    const int m = value % divisor;
    return m < 0 ? m + divisor : m;
}

} // namespace

bool CoilPairKey::operator==(const CoilPairKey &other) const
{
    return slotDifference == other.slotDifference && direction1 == other.direction1
        && direction2 == other.direction2 && fromLayer1 == other.fromLayer1 && toLayer1 == other.toLayer1
        && fromLayer2 == other.fromLayer2 && toLayer2 == other.toLayer2 && span1 == other.span1
        && span2 == other.span2 && sameCoil == other.sameCoil;
}

std::size_t CoilPairKeyHash::operator()(const CoilPairKey &key) const
{
    std::size_t h = std::hash<int>()(key.slotDifference);
    auto mix = [&h](std::size_t value) { h ^= value + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    mix(std::size_t(key.direction1) & 0xff);
    mix(std::size_t(key.direction2) & 0xff);
    mix(std::size_t(key.fromLayer1) & 0xffff);
    mix(std::size_t(key.toLayer1) & 0xffff);
    mix(std::size_t(key.fromLayer2) & 0xffff);
    mix(std::size_t(key.toLayer2) & 0xffff);
    mix(std::hash<int>()(key.span1));
    mix(std::hash<int>()(key.span2));
    mix(key.sameCoil ? 1 : 0);
    return h;
}

QPair<double, QString> Winding::calcEndInductance()
{
    const QPair<double, QString> none(0.0, QString());
    if (m_coilSlots.isEmpty() || isFileLayoutWithManyLayers())
        return none;
    const int q = slotCount();
    auto reportNonPositive = [this](double value) {
        const QString text = tr("End-winding inductance %1 H is not positive: it is not used").arg(value);
        qWarning().noquote() << text;
        reportToConsole(text);
    };

    if (hasMixedCoilSpans(m_layoutCoils, q)) {
        const double value = calcEndInductanceHanselman(averageCoilSpan(m_layoutCoils, q));
        if (!(value > 0) || !std::isfinite(value)) {
            reportNonPositive(value);
            return none;
        }
        return {value, QLatin1String(kHanselmanText)};
    }

    m_coilSideDiameter = 2.0 * std::sqrt(std::max(0.0, windingArea()) / m_numberLayers / M_PI) / 1000.0;
    if (std::abs(m_coilSideDiameter) <= 1e-5)
        return none;

    CoilFilamentsList lists[Count];
    for (int phase = 0; phase < Count; ++phase) {
        for (const Coil &coil : m_layoutCoils.at(phase)) {
            CoilFilaments filaments = coilFilaments(coil);
            // A coil without an end turn (outside the stator, no direction, no
            // span) leaves the phase without a meaningful sum.
            if (filaments.filaments.size() < 2)
                return none;
            lists[phase].append(filaments);
        }
    }
    m_mutualInductanceCache->map.clear();
    if (lists[A].size() != lists[B].size() || lists[A].size() != lists[C].size())
        return none;

    QElapsedTimer timer;
    timer.start();
    auto sum = [this](const char *label, const char *result, const CoilFilamentsList &x,
                      const CoilFilamentsList &y) {
        qInfo() << label;
        const double value = phaseInductance(x, y);
        qInfo() << result << value;
        return value;
    };
    const double l1 = sum("A - A", "A - A, L1:", lists[A], lists[A]);
    const double l2 = sum("B - B", "B - B, L2:", lists[B], lists[B]);
    const double l3 = sum("C - C", "C - C, L3:", lists[C], lists[C]);
    const double l12 = sum("A - B", "A - B, L12:", lists[A], lists[B]);
    const double l13 = sum("A - C", "A - C, L13:", lists[A], lists[C]);
    qInfo() << "Inductance calculated at" << timer.elapsed() << "ms";
    m_mutualInductanceCache->map.clear();

    const double t = 0.05 * std::abs(l1);
    if (std::abs(l1 - l2) > t || std::abs(l2 - l3) > t || std::abs(l12 - l13) > 0.05 * std::abs(l12)) {
        const QString text = QLatin1String(kNeumannErrorText);
        qCritical().noquote() << text;
        reportToConsole(text);
        reportToConsole(QStringLiteral(" Inductance L1: %1").arg(l1));
        reportToConsole(QStringLiteral(" Inductance L2: %1").arg(l2));
        reportToConsole(QStringLiteral(" Inductance L3: %1").arg(l3));
        reportToConsole(QStringLiteral(" Inductance L12: %1").arg(l12));
        reportToConsole(QStringLiteral(" Inductance L13: %1").arg(l13));
        return {0.0, text};
    }

    const double turns = m_numberTurns;
    const double paths = m_parallelPaths;
    const double value = ((l1 + l2 + l3) / 3.0 - (l12 + l13) / 2.0) * 2.0 * turns * turns / (paths * paths);
    if (value > 0 && std::isfinite(value))
        return {value, QLatin1String(kNeumannText)};

    qWarning().noquote() << QStringLiteral("Neumann integrals: %1, calculate Inductance by Hanselman method").arg(value);
    if (polePairs() == 0)
        return none;
    const double fallback = calcEndInductanceHanselman(averageCoilSpan(m_layoutCoils, q));
    if (!(fallback > 0) || !std::isfinite(fallback)) {
        reportNonPositive(fallback);
        return none;
    }
    return {fallback, QLatin1String(kHanselmanText)};
}

double Winding::calcEndInductanceHanselman(double span) const
{
    if (!m_document)
        return 0.0;
    const int q = slotCount();
    const int p = polePairs();
    const StatorWindingRegions &regions = m_document->statorWindingRegions();
    const double r = std::abs(CoilGeometry::pathCentroid(regions.topSlotPath).y()) / 1000.0;
    const double areaMm2 = windingArea();
    if (q < 1 || p < 1 || std::abs(r) <= 1e-5 || areaMm2 <= 1e-5)
        return 0.0;
    const double area = areaMm2 / 1e6;
    const int n = m_layoutCoils.value(A).size();
    const int row = qBound(1, n / p, 5);
    const int column = qBound(4, qRound(span), 15);
    const double k = hanselmanTable().at((row - 1) * 12 + (column - 4));
    const double v = 2.0 * M_PI * r * span / q;
    const double paths = m_parallelPaths;
    const double turns = m_numberTurns;
    return (double(n) / paths) * k / paths * std::log(std::sqrt(M_PI) * v / std::sqrt(2.0 * area / m_numberLayers))
        * v * FilamentInductance::kMu0 * turns * turns * 0.5;
}

double Winding::phaseInductance(const CoilFilamentsList &list1, const CoilFilamentsList &list2)
{
    const int q = slotCount();
    auto keyOf = [q](const CoilFilaments &c1, const CoilFilaments &c2) {
        CoilPairKey key;
        key.slotDifference = modulo(c1.fromSlot - c2.fromSlot, q);
        key.direction1 = std::int8_t(c1.direction);
        key.direction2 = std::int8_t(c2.direction);
        key.fromLayer1 = std::int16_t(c1.fromLayer);
        key.toLayer1 = std::int16_t(c1.toLayer);
        key.fromLayer2 = std::int16_t(c2.fromLayer);
        key.toLayer2 = std::int16_t(c2.toLayer);
        key.span1 = modulo(c1.toSlot - c1.fromSlot, q);
        key.span2 = modulo(c2.toSlot - c2.fromSlot, q);
        key.sameCoil = c1.samePlacement(c2);
        return key;
    };

    // The distinct coil pairs not yet known are evaluated in parallel; the sum
    // then runs in list order, so the result does not depend on the threads.
    const int n1 = list1.size();
    const int n2 = list2.size();
    std::vector<CoilPairKey> keys(std::size_t(n1) * std::size_t(n2));
    std::unordered_map<CoilPairKey, std::pair<int, int>, CoilPairKeyHash> missing;
    auto &cache = m_mutualInductanceCache->map;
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
        const double value = coilMutualInductance(list1.at(item.second.first), list2.at(item.second.second));
        cache.insert({item.first, value});
    });

    double sum = 0.0;
    for (const CoilPairKey &key : keys)
        sum += cache.find(key)->second;
    return sum;
}

double Winding::coilMutualInductance(const CoilFilaments &cf1, const CoilFilaments &cf2) const
{
    if (cf1.filaments.size() != cf2.filaments.size()) {
        qCritical() << "cf1.filaments.count() != cf2.filaments.count()";
        return 0.0;
    }
    const bool sameCoil = cf1.samePlacement(cf2);
    const double radius = m_coilSideDiameter / 2.0;
    double sum = 0.0;
    const Point3DList &p = cf1.filaments;
    const Point3DList &P = cf2.filaments;
    for (int j = 0; j + 1 < p.size(); ++j) {
        for (int k = 0; k + 1 < P.size(); ++k) {
            if (sameCoil && j == k) {
                const double length = vectorLength(pointDifference(p.at(j + 1), p.at(j)));
                if (length > 0)
                    sum += straightWireSelfInductance(length, radius);
            } else {
                sum += filamentMutualInductance(p.at(j), p.at(j + 1), P.at(k), P.at(k + 1))
                    * FilamentInductance::kFilamentFactor;
            }
        }
    }
    return sum;
}
