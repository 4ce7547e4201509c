// Machine symmetry: the periods of the machine sector and their boundary condition.
#include "core/document.h"

#include <algorithm>

namespace {
// The weaker of two conditions (None is the weakest, Antiperiodic the strongest).
Document::BoundaryCondition weaker(Document::BoundaryCondition a, Document::BoundaryCondition b)
{
    return a > b ? a : b;
}

Document::BoundaryCondition stronger(Document::BoundaryCondition a, Document::BoundaryCondition b)
{
    return a < b ? a : b;
}

// Counts come from files and scripts: twice a pole-pair count may not fit an int.
bool isMultiple(qint64 value, qint64 divisor)
{
    return divisor > 0 && value % divisor == 0;
}
} // namespace

bool Document::layoutRepeats(const QString &layout, int n, BoundaryCondition kind) const
{
    const int ns = m_statorNumberSlots;
    const int m = m_winding->numberLayers();
    if (layout.isEmpty() || n < 1 || ns < 1 || m < 1)
        return false;
    qint64 period = 0;
    if (kind == Periodic) {
        if (!isMultiple(ns, n))
            return false;
        period = 2 * qint64(m) * ns / n;
    } else if (kind == Antiperiodic) {
        if (!isMultiple(ns, 2 * qint64(n)))
            return false;
        period = 2 * qint64(m) * ns / (2 * qint64(n));
    } else {
        return false;
    }
    // The first c characters against the c that follow them (from c modulo
    // the length), compared in place: a layout of many layers is millions of
    // characters long.
    if (period < 1 || period > layout.size())
        return false;
    const int c = int(period);
    const int start = c % layout.size();
    if (c > layout.size() - start)
        return false;
    const QChar *first = layout.constData();
    const QChar *next = first + start;
    if (kind == Periodic)
        return std::equal(first, first + c, next);
    // Antiperiodic: every even position of the next period reversed ('+'
    // becomes '-', anything else '+').
    for (int i = 0; i < c; ++i) {
        QChar expected = next[i];
        if (i % 2 == 0)
            expected = expected == QLatin1Char('+') ? QLatin1Char('-') : QLatin1Char('+');
        if (first[i] != expected)
            return false;
    }
    return true;
}

Document::BoundaryCondition Document::automaticBoundaryCondition() const
{
    const int ns = m_statorNumberSlots;
    const int p = m_rotorNumberPolePairs;
    if (ns < 1 || p < 1)
        return None;
    BoundaryCondition base;
    if (isMultiple(ns, 2 * qint64(p)))
        base = Antiperiodic;
    else if (isMultiple(ns, p))
        base = Periodic;
    else
        return None;
    const QString layout = m_winding->layoutString();
    if (layout.isEmpty())
        return None;
    BoundaryCondition r = Periodic;
    for (int n = ns / 3; n >= 1; --n) {
        if (isMultiple(ns, n) && layoutRepeats(layout, n, Periodic)) {
            r = layoutRepeats(layout, n, Antiperiodic) ? Antiperiodic : Periodic;
            break;
        }
    }
    return stronger(base, r);
}

Document::Symmetry Document::symmetry() const
{
    const int ns = m_statorNumberSlots;
    const int p = m_rotorNumberPolePairs;
    if (ns < 1 || p < 1)
        return {1, None};

    const QString layout = m_winding->layoutString();
    int nL = 1;
    BoundaryCondition kL = None;
    if (!layout.isEmpty()) {
        nL = 1;
        kL = Periodic;
        for (int n = ns / 3; n >= 1; --n) {
            if (isMultiple(ns, n) && layoutRepeats(layout, n, Periodic)) {
                if (layoutRepeats(layout, n, Antiperiodic)) {
                    nL = 2 * n;
                    kL = Antiperiodic;
                } else {
                    nL = n;
                    kL = Periodic;
                }
                break;
            }
        }
    }

    int nM = 1;
    BoundaryCondition kM = None;
    if (isMultiple(ns, 2 * qint64(p))) {
        nM = 2 * p;
        kM = Antiperiodic;
    } else if (isMultiple(ns, p)) {
        nM = p;
        kM = Periodic;
    }

    if (kL == kM) {
        const int n = qMin(nL, nM);
        if (kM == None || n == 1)
            return {1, None};
        return {n, kM};
    }
    if (kL == None)
        return {1, None};
    if (kL == Periodic) {
        if (nL > 1 && isMultiple(p, nL))
            return {nL, Periodic};
        return {1, None};
    }
    // kL is Antiperiodic, kM differs.
    if (!isMultiple(2 * qint64(p), nL))
        return {1, None};
    if ((2 * qint64(p) / nL) % 2 == 1)
        return {nL, Antiperiodic};
    if (nL / 2 == 1)
        return {1, None};
    return {nL / 2, Periodic};
}

void Document::updateBoundaryCondition()
{
    if (m_meshSettings.boundaryConditionMode == Manual) {
        BoundaryCondition c = boundaryCondition();
        if (c == Periodic && m_rotorNumberPolePairs == 1)
            c = None;
        applyBoundaryCondition(weaker(c, automaticBoundaryCondition()), false);
    } else {
        applyBoundaryCondition(automaticBoundaryCondition(), false);
    }
}
