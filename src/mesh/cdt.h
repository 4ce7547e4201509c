#pragma once

#include "mesh/cdtfwd.h"

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Delaunay_mesh_face_base_2.h>
#include <CGAL/Delaunay_mesh_vertex_base_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>

struct MyKernel : CGAL::Exact_predicates_inexact_constructions_kernel {};

using CdtBase = CGAL::Constrained_Delaunay_triangulation_2<
    MyKernel,
    CGAL::Triangulation_data_structure_2<CGAL::Delaunay_mesh_vertex_base_2<MyKernel>,
                                         CGAL::Delaunay_mesh_face_base_2<MyKernel>>,
    CGAL::Exact_predicates_tag>;

// The constrained Delaunay triangulation of the machine sector.
class CDT : public CdtBase
{
public:
    using CdtBase::CdtBase;
};
