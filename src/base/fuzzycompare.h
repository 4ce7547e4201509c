#pragma once

#include <QPointF>
#include <QtGlobal>

#include <cmath>

// Equality of coordinates: relative as qFuzzyCompare (|a - b| * 1e12 <=
// min(|a|, |b|)), except that a value that is exactly 0 equals anything
// within 1e-12, where a relative test would demand exactly 0.
inline bool fuzzyCompareCoordinate(double a, double b)
{
    if (a == 0.0 || b == 0.0)
        return std::abs(a - b) <= 1e-12;
    return qFuzzyCompare(a, b);
}

inline bool fuzzyComparePoints(const QPointF &a, const QPointF &b)
{
    return fuzzyCompareCoordinate(a.x(), b.x()) && fuzzyCompareCoordinate(a.y(), b.y());
}
