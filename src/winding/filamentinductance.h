#pragma once

#include "winding/point3d.h"

// Mutual inductance of straight current filaments (Neumann integrals).
namespace FilamentInductance {

constexpr double kMu0 = 1.2566370614359173e-6; // H/m
// mu0 / (4 pi): the factor of the Neumann integral.
constexpr double kFilamentFactor = kMu0 / (4.0 * 3.141592653589793);

} // namespace FilamentInductance

Point3D pointDifference(const Point3D &p, const Point3D &q);
double vectorLength(const Point3D &v);
// Angle between two vectors in radians; the cosine is clamped to [-1, 1].
double angleBetween(const Point3D &u, const Point3D &v);
bool nearlyEqual(double x, double y, double tolerance);

// The Neumann double integral of the straight filaments a-b and A-B (metres):
// their mutual inductance in units of mu0 / (4 pi). Perpendicular filaments
// give 0. A pair that cannot be evaluated (a filament of no length, filaments
// that overlap or touch end to end on one line, where the integral diverges)
// gives 0 with a critical log message.
double filamentMutualInductance(const Point3D &a, const Point3D &b, const Point3D &A, const Point3D &B);

// Self-inductance (H) of a straight round wire of length l and radius r (m).
double straightWireSelfInductance(double length, double radius);
