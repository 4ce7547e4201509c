#include "winding/parallelpaths.h"

#include <cmath>

namespace ParallelPaths {

namespace {
bool samePhasor(const std::complex<double> &a, const std::complex<double> &b)
{
    return std::abs(a - b) <= 1e-9 * std::max(1.0, std::max(std::abs(a), std::abs(b)));
}
} // namespace

std::complex<double> coilPhasor(const Winding::Coil &coil, int numberSlots, int polePairs)
{
    if (numberSlots < 1)
        return {};
    const double g = 2.0 * M_PI * polePairs / numberSlots;
    return std::polar(1.0, g * coil.fromSlot) - std::polar(1.0, g * coil.toSlot);
}

QVector<std::complex<double>> pathPhasors(const Winding::CoilList &coils, int paths, int numberSlots,
                                          int polePairs)
{
    // A path without a coil carries nothing: sums are kept for the paths that
    // can hold one, so that an absurd path count allocates nothing.
    QVector<std::complex<double>> sums(std::max(0, std::min(paths, int(coils.size()))));
    for (const Winding::Coil &coil : coils) {
        if (coil.group >= 1 && coil.group <= sums.size())
            sums[coil.group - 1] += coilPhasor(coil, numberSlots, polePairs);
    }
    return sums;
}

bool isBalanced(const Winding::LayoutCoils &layout, int paths, int numberSlots, int polePairs)
{
    if (paths < 1)
        return false;
    for (const Winding::CoilList &coils : layout) {
        if (coils.isEmpty())
            continue;
        // Every path needs coils of its own.
        if (paths > coils.size())
            return false;
        for (const Winding::Coil &coil : coils) {
            if (coil.group < 1 || coil.group > paths)
                return false;
        }
        const QVector<std::complex<double>> sums = pathPhasors(coils, paths, numberSlots, polePairs);
        for (int i = 1; i < sums.size(); ++i) {
            if (!samePhasor(sums.at(i), sums.at(0)))
                return false;
        }
    }
    return true;
}

bool assignBalancedGroups(Winding::LayoutCoils &layout, int paths, int numberSlots, int polePairs)
{
    if (paths < 1)
        return false;
    QVector<QVector<int>> groups(layout.size());
    for (int phase = 0; phase < layout.size(); ++phase) {
        const Winding::CoilList &coils = layout.at(phase);
        groups[phase].fill(1, coils.size());
        // Classes of coils with equal phasor, each in list order.
        QVector<std::complex<double>> phasors;
        QVector<QVector<int>> classes;
        for (int i = 0; i < coils.size(); ++i) {
            const std::complex<double> e = coilPhasor(coils.at(i), numberSlots, polePairs);
            int k = 0;
            while (k < phasors.size() && !samePhasor(phasors.at(k), e))
                ++k;
            if (k == phasors.size()) {
                phasors.append(e);
                classes.append(QVector<int>());
            }
            classes[k].append(i);
        }
        for (const QVector<int> &members : classes) {
            if (members.size() % paths != 0)
                return false;
            const int block = members.size() / paths;
            for (int i = 0; i < members.size(); ++i)
                groups[phase][members.at(i)] = i / block + 1;
        }
    }
    for (int phase = 0; phase < layout.size(); ++phase) {
        for (int i = 0; i < layout[phase].size(); ++i)
            layout[phase][i].group = groups.at(phase).at(i);
    }
    return true;
}

} // namespace ParallelPaths
