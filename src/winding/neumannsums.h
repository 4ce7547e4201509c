#pragma once

#include "winding/winding.h"

#include <array>

// The Neumann integrals over the end-turn filaments of a winding whose coils
// all have one span (H per turn): each phase with itself, and phase A with B
// and with C.  Depends on its arguments alone, so that it can run off the
// window's thread.
struct NeumannSums
{
    double l1 = 0;
    double l2 = 0;
    double l3 = 0;
    double l12 = 0;
    double l13 = 0;
};

using PhaseFilaments = std::array<Winding::CoilFilamentsList, Winding::Count>;

NeumannSums neumannSums(const PhaseFilaments &phases, int slotCount, double coilSideRadius);

// The mutual inductance (H) of two coils' end turns; of a coil with itself,
// its filaments' self-inductances (round wires of the given radius, m) in
// place of the diverging integral of a filament with itself.
double coilMutualInductance(const Winding::CoilFilaments &cf1, const Winding::CoilFilaments &cf2,
                            double coilSideRadius);
