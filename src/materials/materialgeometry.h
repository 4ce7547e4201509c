#pragma once

#include <QPointF>

// The comparisons the material classes use for their equality: relative and
// coordinate equality of doubles.  (Angles, distances and centroids come from
// the geometry engine's helpers.)
namespace MaterialGeometry {

// |a - b| * 1e12 <= min(|a|, |b|): 0 equals only 0.
bool relativeEqual(double a, double b);
// As relativeEqual, but a value that is exactly 0 equals anything within 1e-12.
bool coordinateEqual(double a, double b);
} // namespace MaterialGeometry
