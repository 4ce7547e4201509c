#pragma once

// The triangulation library's mesher and optimiser behind plain calls, so that
// their heavy templates are compiled once.

#include "mesh/cdtfwd.h"

#include <QPointF>
#include <QVector>

struct RefinementResult
{
    // Every refinement step, the last one that found nothing left to do included.
    int steps = 0;
    // The refinement stopped at the step limit with work left.
    bool capped = false;
    // The refinement towards a goal bound did not reach it within its steps
    // and finished at the shape bound instead.
    bool goalMissed = false;
};

// Delaunay refinement of every face enclosed by constraints (no seeds): the
// shape bound (0.125 gives a smallest angle of about 20.7 degrees) and the size
// bound (the longest edge in mm, 0 for none).  Counts the steps and stops after
// maxSteps of them (0 for no limit).
RefinementResult refineMeshCountingSteps(CDT &cdt, double shapeBound, double sizeBound, int maxSteps);

// The same refinement to the shape bound, then on to the goal bound, a larger
// one, except for the faces whose centroid or circumcentre lies between the
// radii keepFrom and keepTo about the origin (none when equal; either may be
// infinite), which keep the shape bound: no vertex goes in there for the goal,
// and no constraint there is split for it.
// Beyond 0.125 the refinement is not sure to end (next to small input angles
// it can go on splitting), so that part may take at most as many steps as the
// mesh has vertices (or a thousand) and half the steps left under maxSteps.
// Where it stops with work left, the refinement finishes at the shape bound.
RefinementResult refineMeshTowards(CDT &cdt, double shapeBound, double goalBound, double sizeBound, int maxSteps,
                                   double keepFrom = 0, double keepTo = 0);

// Sets the in-domain marks as the mesher's initialisation does: every face
// enclosed by constraints is in the domain except the regions that hold a seed;
// faces reachable from the outside without crossing a constraint are out.
void markMeshDomain(CDT &cdt, const QVector<QPointF> &seeds);

// The library's Lloyd optimisation without seeds: at most 10 iterations,
// convergence 0.001, freeze bound 0.001, no time limit.
void lloydOptimizeMesh(CDT &cdt);
