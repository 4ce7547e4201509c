#pragma once

// The geometric kernel of the mesh: two-dimensional Cartesian over double (mm,
// y up) with exact predicates (interval filters, exact arithmetic where they
// cannot decide) and plain double constructions.
//
// The triangulation's algorithms (locate, the conflict zone of an insertion,
// the flips, the refinement) assume that the predicates decide consistently:
// tolerant comparisons are not transitive and made the refinement's
// insertions fail at fine sizes.  The tolerance the mesh needs, one vertex for
// points that different computations put a rounding error apart (the ends of
// neighbouring chords, the border vertices of rotated copies), is applied to
// the input instead: CDT::insertPoint snaps a point to a vertex or an edge
// within MeshSnap's distances, and CDT::insertSegment runs a constraint
// through every vertex within that distance of it.

#include <CGAL/Filtered_kernel.h>
#include <CGAL/Simple_cartesian.h>
#include <CGAL/Triangulation_structural_filtering_traits.h>

namespace MeshSnap {
// Points of a triangulation of one vertex, or of vertices on one line, whose
// coordinates differ by at most this are one vertex (mm).
constexpr double coordinate = 1e-5;
// A point within this distance of a vertex of a two-dimensional triangulation
// is that vertex, and one within it of an edge lies on the edge (mm).
constexpr double distance = 1e-7;
} // namespace MeshSnap

template<typename FT_>
struct MyKernel
    : public CGAL::Filtered_kernel_adaptor<
          CGAL::Type_equality_wrapper<typename CGAL::Simple_cartesian<FT_>::template Base<MyKernel<FT_>>::Type,
                                      MyKernel<FT_>>,
          true>
{
};

namespace CGAL {
template<>
struct Triangulation_structural_filtering_traits<MyKernel<double>>
{
    using Use_structural_filtering_tag = Tag_true;
};
} // namespace CGAL
