#pragma once

#include "mesh/cdtfwd.h"

// Counts of a mesh as the mesh editor shows them; faces outside the domain count.
struct MeshStatistics
{
    int vertices = 0;
    int edges = 0;
    // 0 while the triangulation has fewer than two dimensions.
    int triangles = 0;
};

MeshStatistics meshStatistics(const CDT &cdt);
