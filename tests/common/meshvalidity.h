#pragma once

// Whether a built mesh is a valid constrained Delaunay triangulation: the
// structure, the constraint flags on both sides of every edge and the
// orientation of every face, and every edge that is no constraint locally
// Delaunay.  The diagonals of the quadrilaterals between two air-gap rings
// of one division (cocircular in exact geometry, so either diagonal is
// Delaunay) are set to an alternating pattern on purpose: an edge whose
// opposite vertex lies on its neighbour's circumcircle up to rounding passes.

#include "mesh/cdt.h"

#include <algorithm>
#include <cmath>

inline bool isValidMesh(const CDT &cdt)
{
    if (!cdt.Ctr::is_valid())
        return false;
    for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f) {
        for (int i = 0; i < 3; ++i) {
            if (!cdt.is_flipable(f, i, false))
                continue;
            const CDT::Point &t = cdt.mirror_vertex(f, i)->point();
            double d[3][2];
            for (int k = 0; k < 3; ++k) {
                d[k][0] = f->vertex(k)->point().x() - t.x();
                d[k][1] = f->vertex(k)->point().y() - t.y();
            }
            const double pp = d[0][0] * d[0][0] + d[0][1] * d[0][1];
            const double qq = d[1][0] * d[1][0] + d[1][1] * d[1][1];
            const double rr = d[2][0] * d[2][0] + d[2][1] * d[2][1];
            const double det = pp * (d[1][0] * d[2][1] - d[1][1] * d[2][0]) - qq * (d[0][0] * d[2][1] - d[0][1] * d[2][0])
                + rr * (d[0][0] * d[1][1] - d[0][1] * d[1][0]);
            const double scale = std::max({pp, qq, rr});
            if (std::abs(det) > 1e-10 * scale * scale)
                return false;
        }
    }
    return true;
}
