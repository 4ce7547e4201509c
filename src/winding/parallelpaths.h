#pragma once

#include "winding/winding.h"

#include <QVector>

#include <complex>

// Parallel paths of a phase: each path must carry coils whose EMF phasors add
// up to the same sum, or a current circulates between the paths.
namespace ParallelPaths {

// The fundamental EMF phasor of a coil: e^(j g fromSlot) - e^(j g toSlot) with
// the electrical slot angle g = 2 pi p / Q.
std::complex<double> coilPhasor(const Winding::Coil &coil, int numberSlots, int polePairs);

// The phasor sum of each path 1 .. paths of one phase (index 0 is path 1).
// Coils whose group lies outside 1 .. paths are left out.  Paths beyond the
// number of coils cannot hold one and get no entry.
QVector<std::complex<double>> pathPhasors(const Winding::CoilList &coils, int paths, int numberSlots,
                                          int polePairs);

// True when, in every phase, every coil belongs to a path 1 .. paths and all
// paths have the same phasor sum.
bool isBalanced(const Winding::LayoutCoils &layout, int paths, int numberSlots, int polePairs);

// Gives the coils of each phase to paths 1 .. paths so that every path holds
// the same set of coil phasors: coils of equal phasor are shared out evenly, in
// blocks of consecutive coils (one machine period or pole group per path).
// False, leaving the groups unchanged, when some phasor occurs a number of
// times that the path count does not divide.
bool assignBalancedGroups(Winding::LayoutCoils &layout, int paths, int numberSlots, int polePairs);

} // namespace ParallelPaths
