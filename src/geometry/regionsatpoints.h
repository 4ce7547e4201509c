#pragma once

#include "geometry/subdomainlist.h"

#include <QHash>
#include <QPair>
#include <QPointF>
#include <QVector>

#include <functional>

// Which region of a list holds each of a set of points, found by the task that
// made the regions while it alone holds them.  The window's thread places the
// materials of a large machine at thousands of points, many of them in the
// rings around the axis (the yokes, the air gap), whose answers would else
// cost it a tenth of a second.  A point is looked up exactly as it was given.
class RegionsAtPoints
{
public:
    RegionsAtPoints() = default;
    // Asks every region's contains() at every point, in parallel; stops with
    // nothing found once `cancelled` says so.
    RegionsAtPoints(const SubdomainList &regions, const QVector<QPointF> &points,
                    const std::function<bool()> &cancelled = {});

    // The numbers in the list of the regions that hold the point, in the
    // list's order (mostly one, none, or more where regions overlap); false
    // for a point that was not given.
    bool regionsAt(const QPointF &point, QVector<int> &regions) const;
    // The number of regions the answers are for (the list they were found in).
    int regionCount() const { return m_regionCount; }
    bool isEmpty() const { return m_answers.isEmpty(); }

private:
    // Per point: the one region's number, -1 for none, or -2 - k for the
    // k-th list of m_several.
    QHash<QPair<double, double>, int> m_answers;
    QVector<QVector<int>> m_several;
    int m_regionCount = 0;
};
