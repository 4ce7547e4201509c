// End-winding inductance: Neumann integrals over the end-turn filaments of all
// coils when every coil has the same span, Hanselman's table method otherwise.
#include "winding/winding.h"

#include "winding/statorwindingregions.h"
#include "winding/windingowner.h"
#include "winding/coilgeometry.h"
#include "winding/filamentinductance.h"
#include "winding/neumannsums.h"

#include <QDebug>
#include <QtMath>

#include <cmath>

namespace {

const char *const kNeumannText = "(By Neumann integrals)";
const char *const kHanselmanText = "(By Hanselman method)";
const char *const kNeumannErrorText = "Neumann integrals solution error detected";

// Hanselman's end-turn coefficients: rows 1 to 5 coils per phase per pole
// pair, columns spans 4 to 15 slots.
const QVector<double> &hanselmanTable()
{
    // The rows lie end to end, 12 values each, so the coefficient for a row and a span sits at
    // (row - 1) * 12 + (span - 4). Row 3 with span 6 gives index 26, which is 2.17.
    static const QVector<double> table{
        1.0,  1.0,  1.0,  1.0,  1.0,  1.0,  1.0,  1.0,  1.0,  1.0,  1.0,  1.0,
        1.53, 1.62, 1.68, 1.73, 1.76, 1.79, 1.81, 1.83, 1.84, 1.85, 1.86, 1.87,
        1.78, 2.01, 2.17, 2.28, 2.37, 2.44, 2.49, 2.54, 2.58, 2.61, 2.64, 2.66,
        1.83, 2.19, 2.47, 2.67, 2.83, 2.96, 3.06, 3.14, 3.21, 3.27, 3.32, 3.37,
        1.85, 2.22, 2.61, 2.91, 3.15, 3.35, 3.5,  3.63, 3.74, 3.84, 3.92, 3.99,
    };
    return table;
}

} // namespace

// Leaves one of three outcomes: an untouched work when no sum makes sense, a finished Hanselman
// result, or neumann set to true with the filaments still to be integrated. The flag is set last,
// so an early return after some phases were filled never starts the integration.
Winding::EndInductanceWork Winding::prepareEndInductance()
{
    EndInductanceWork work;
    if (m_coilSlots.isEmpty() || isFileLayoutWithManyLayers())
        return work;
    const int q = slotCount();
    if (hasMixedCoilSpans(m_layoutCoils, q)) {
        work.result = hanselmanResult();
        return work;
    }

    // The winding area in mm² is shared among the layers and turned into a circle of equal area,
    // then into metres: 100 mm² in 2 layers gives 50 mm² each, a diameter of about 7.98 mm, stored
    // as 0.00798.
    m_coilSideDiameter = 2.0 * std::sqrt(std::max(0.0, windingArea()) / m_numberLayers / M_PI) / 1000.0;
    if (std::abs(m_coilSideDiameter) <= 1e-5)
        return work;

    for (int phase = 0; phase < Count; ++phase) {
        for (const Coil &coil : m_layoutCoils.at(phase)) {
            CoilFilaments filaments = coilFilaments(coil);
            // A coil without an end turn (outside the stator, no direction, no
            // span) leaves the phase without a meaningful sum.
            if (filaments.filaments.size() < 2)
                return work;
            work.phases[size_t(phase)].append(filaments);
        }
    }
    if (work.phases[A].size() != work.phases[B].size() || work.phases[A].size() != work.phases[C].size())
        return work;
    work.neumann = true;
    work.slotCount = q;
    work.coilSideRadius = m_coilSideDiameter / 2.0;
    return work;
}

QPair<double, QString> Winding::hanselmanResult() const
{
    const double value = calcEndInductanceHanselman(averageCoilSpan(m_layoutCoils, slotCount()));
    // Written as a negated comparison so that NaN, for which value > 0 is false, is rejected
    // together with zero and negative values.
    if (!(value > 0) || !std::isfinite(value)) {
        reportNonPositive(value);
        return {};
    }
    return {value, QLatin1String(kHanselmanText)};
}

void Winding::reportNonPositive(double value) const
{
    const QString text = tr("End-winding inductance %1 H is not positive: it is not used").arg(value);
    qWarning().noquote() << text;
    reportToConsole(text);
}

QPair<double, QString> Winding::finishEndInductance(const NeumannSums &sums) const
{
    return finishEndInductance(sums, m_numberTurns, m_parallelPaths);
}

QPair<double, QString> Winding::finishEndInductance(const NeumannSums &sums, int turnCount, int pathCount) const
{
    const double t = 0.05 * std::abs(sums.l1);
    // The three self sums must agree within 5 % of L1 and the two mutual sums within 5 % of L12:
    // with L1 = 1.00, L2 = 1.04 passes and 1.06 does not. A NaN sum makes these comparisons false
    // and is caught by the test of the final value.
    if (std::abs(sums.l1 - sums.l2) > t || std::abs(sums.l2 - sums.l3) > t
        || std::abs(sums.l12 - sums.l13) > 0.05 * std::abs(sums.l12)) {
        const QString text = QLatin1String(kNeumannErrorText);
        qCritical().noquote() << text;
        reportToConsole(text);
        reportToConsole(QStringLiteral(" Inductance L1: %1").arg(sums.l1));
        reportToConsole(QStringLiteral(" Inductance L2: %1").arg(sums.l2));
        reportToConsole(QStringLiteral(" Inductance L3: %1").arg(sums.l3));
        reportToConsole(QStringLiteral(" Inductance L12: %1").arg(sums.l12));
        reportToConsole(QStringLiteral(" Inductance L13: %1").arg(sums.l13));
        return {0.0, text};
    }

    const double turns = turnCount;
    const double paths = pathCount;
    // Mean self sum minus mean mutual sum, scaled by turns squared over paths squared. A
    // difference of 1.2 with 10 turns and 2 paths gives 1.2 * 2 * 100 / 4 = 60.
    const double value =
        ((sums.l1 + sums.l2 + sums.l3) / 3.0 - (sums.l12 + sums.l13) / 2.0) * 2.0 * turns * turns / (paths * paths);
    if (value > 0 && std::isfinite(value))
        return {value, QLatin1String(kNeumannText)};

    qWarning().noquote() << QStringLiteral("Neumann integrals: %1, calculate Inductance by Hanselman method").arg(value);
    if (polePairs() == 0)
        return {};
    return hanselmanResult();
}

QPair<double, QString> Winding::calcEndInductance()
{
    const EndInductanceWork work = prepareEndInductance();
    if (!work.neumann)
        return work.result;
    return finishEndInductance(neumannSums(work.phases, work.slotCount, work.coilSideRadius));
}

double Winding::calcEndInductanceHanselman(double span) const
{
    if (!m_document)
        return 0.0;
    const int q = slotCount();
    const int p = polePairs();
    const StatorWindingRegions &regions = m_document->statorWindingRegions();
    // The radius is the distance of the top slot path's centroid from the axis along y, in metres;
    // the absolute value makes it independent of the side on which the slot is drawn.
    const double r = std::abs(CoilGeometry::pathCentroid(regions.topSlotPath).y()) / 1000.0;
    const double areaMm2 = windingArea();
    if (q < 1 || p < 1 || std::abs(r) <= 1e-5 || areaMm2 <= 1e-5)
        return 0.0;
    const double area = areaMm2 / 1e6;
    const int n = m_layoutCoils.value(A).size();
    // Both table indices are clamped to the table's edges: 12 coils on 2 pole pairs give 6, so row
    // 5, and a span of 3.4 rounds to 3, so column 4, which together pick 1.85.
    const int row = qBound(1, n / p, 5);
    const int column = qBound(4, qRound(span), 15);
    const double k = hanselmanTable().at((row - 1) * 12 + (column - 4));
    // Arc length in metres that the span covers at radius r: 6 of 36 slots at 0.05 m is about
    // 0.052 m. If it is short compared with the coil side, the logarithm below turns negative, and
    // hanselmanResult rejects the value.
    const double v = 2.0 * M_PI * r * span / q;
    const double paths = m_parallelPaths;
    const double turns = m_numberTurns;
    return (double(n) / paths) * k / paths * std::log(std::sqrt(M_PI) * v / std::sqrt(2.0 * area / m_numberLayers))
        * v * FilamentInductance::kMu0 * turns * turns * 0.5;
}

double Winding::coilMutualInductance(const CoilFilaments &cf1, const CoilFilaments &cf2) const
{
    // Relies on the diameter stored by prepareEndInductance, so that preparation has to come
    // before this call.
    return ::coilMutualInductance(cf1, cf2, m_coilSideDiameter / 2.0);
}
