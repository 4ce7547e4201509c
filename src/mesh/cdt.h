#pragma once

// The mesh of the machine sector: a constrained Delaunay triangulation with
// exact predicates and snapping insertion, whose vertices carry a level and whose faces carry the
// in-domain mark of the mesher.  Heavy: include it only where the triangulation
// is worked on; code that only holds a mesh includes mesh/cdtfwd.h.

#include "mesh/cdtfwd.h"
#include "mesh/mykernel.h"

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Delaunay_mesh_face_base_2.h>
#include <CGAL/Delaunay_mesh_vertex_base_2.h>
#include <CGAL/Triangulation_data_structure_2.h>

#include <QList>
#include <QPointF>

#include <unordered_map>
#include <vector>

class JsArc;

// Vertex levels: 0 a free vertex (refinement, optimisation, a crossing of two
// constraints); 1 a vertex of an air-gap ring or of a sector border line; 2 a
// vertex of a region boundary of the rotor or stator, of a re-inserted border
// line or of a radial air-gap border.  A constrained edge between two level-1
// vertices is a ring or sector line, not a region boundary.
namespace MeshLevel {
enum : int { Free = 0, Ring = 1, Boundary = 2 };
}

template<class Gt, class Vb = CGAL::Delaunay_mesh_vertex_base_2<Gt>>
class DelaunayMeshVertex : public Vb
{
public:
    template<typename TDS2>
    struct Rebind_TDS
    {
        using Vb2 = typename Vb::template Rebind_TDS<TDS2>::Other;
        using Other = DelaunayMeshVertex<Gt, Vb2>;
    };

    // Written out, so that value-initialisation (the container constructs its
    // records with `new (p) T()`) does not zero the time stamp the container
    // set before the constructor runs.
    DelaunayMeshVertex() {}
    using Vb::Vb;

    int level() const { return m_level; }
    void setLevel(int level) { m_level = level; }

    // A time stamp from the container orders the handles by creation, not by
    // address: the library's sets of handles (the optimiser's vertices to
    // move) are then walked in the same order in every run and on every
    // thread, and so give the same mesh to the last bit.
    using Has_timestamp = CGAL::Tag_true;
    std::size_t time_stamp() const { return m_timeStamp; }
    void set_time_stamp(const std::size_t &stamp) { m_timeStamp = stamp; }

private:
    int m_level = MeshLevel::Free;
    std::size_t m_timeStamp; // set by the container
};

template<class Gt, class Fb = CGAL::Delaunay_mesh_face_base_2<Gt>>
class DelaunayMeshFace : public Fb
{
public:
    template<typename TDS2>
    struct Rebind_TDS
    {
        using Fb2 = typename Fb::template Rebind_TDS<TDS2>::Other;
        using Other = DelaunayMeshFace<Gt, Fb2>;
    };

    // Written out for the same reason as the vertex's.
    DelaunayMeshFace() {}
    using Fb::Fb;

    // Ordered by creation like the vertices.
    using Has_timestamp = CGAL::Tag_true;
    std::size_t time_stamp() const { return m_timeStamp; }
    void set_time_stamp(const std::size_t &stamp) { m_timeStamp = stamp; }

private:
    std::size_t m_timeStamp; // set by the container
};

using MeshKernel = MyKernel<double>;
using MeshTds = CGAL::Triangulation_data_structure_2<DelaunayMeshVertex<MeshKernel>, DelaunayMeshFace<MeshKernel>>;
using CdtBase = CGAL::Constrained_Delaunay_triangulation_2<MeshKernel, MeshTds, CGAL::Exact_predicates_tag>;

// A vertex near an arc, as CDT::verticesInPolarWindow finds it.
struct WindowVertex
{
    QPointF point;
    bool onArc = false;
};

class CDT : public CdtBase
{
public:
    using Point = CdtBase::Point;
    using Transformation = MeshKernel::Aff_transformation_2;

    CDT() = default;
    CDT(const CDT &other) = default;
    CDT &operator=(const CDT &other) = default;
    // Take the other's vertices and faces without copying them; the other is
    // left an empty triangulation, ready for use.
    CDT(CDT &&other);
    CDT &operator=(CDT &&other);
    ~CDT();

    // Snapping insertion: a point within MeshSnap::distance of a vertex gives
    // that vertex (within MeshSnap::coordinate in x and y while the vertices lie
    // on one line), one within that distance of an edge splits the edge.  Null
    // outside a triangulation of lower dimension that cannot take it.  The hint
    // face starts the locate; a null hint starts anywhere.
    Vertex_handle insertPoint(const QPointF &point, Face_handle hint = Face_handle());
    // The constraint a-b, run through every vertex within MeshSnap::distance
    // of it (a crossing constraint still gives a vertex at the crossing).
    void insertConstraint(Vertex_handle a, Vertex_handle b);
    // Inserts both end points, gives them the level and joins them by a
    // constraint; two end points that are one vertex are logged and joined by none.
    // The locate of p1 starts at the faces of `near` (anywhere when null), so a
    // chain of segments inserted each from the last one's end finds its points
    // in constant time.  Gives the vertex at p2 (null when none).
    Vertex_handle insertSegment(const QPointF &p1, const QPointF &p2, int level,
                                Vertex_handle near = Vertex_handle());
    // Adds the other triangulation's vertices with their levels and its
    // constraints; into an empty triangulation it copies everything, marks too.
    // The incoming vertices go in along a space-filling curve, so the new
    // ones follow those there in that order, not in the other's.  Gives the
    // work of the insertions: the degree each new vertex has right after its
    // insertion (three or four, and one more for each flip it took); none
    // for a copy.
    std::size_t merge(const CDT &other);
    // The same, taking the other's whole triangulation when this one is empty.
    std::size_t merge(CDT &&other);
    // Adds the other triangulation's vertices and constraints turned
    // counter-clockwise about the origin by the angle in degrees, as merge does.
    std::size_t mergeRotated(const CDT &other, double angle);
    // Moves every finite vertex; only for rigid motions that keep the
    // orientation, and only where no rounding can move a hull vertex inside
    // the hull (rotated() builds its copy afresh for that reason).
    void transform(const Transformation &t);
    // A copy reflected x -> -x (faces reordered so that they stay counter-clockwise).
    CDT mirrored() const;
    // A copy rotated counter-clockwise about the origin by the angle in degrees:
    // the same vertices in the same order with their levels, the same
    // constraints and in-domain marks.
    CDT rotated(double angle) const;
    // Removes the vertices, none of which may hold a constraint (one that does
    // stays): one at a time while the work stays within a budget of the
    // given amount per vertex of the mesh, the rest by building the
    // triangulation afresh (the same vertices with their levels and the same
    // constraints; face marks are not kept, and handles into the triangulation
    // are no longer valid).  Gives the work it took: the squared degree of each
    // vertex removed in place (the refill of its hole searches the hole for
    // each new face) and one for each vertex a fresh build inserts.
    static constexpr std::size_t kRemovalBudgetPerVertex = 64;
    std::size_t removeVertices(const std::vector<Vertex_handle> &vertices);
    // The vertices at the angles of the arc (about its centre) and radii from
    // (1 - 3 factor) R to R, in vertex order.  Indexes every vertex for the
    // one search: for many searches keep a VertexWindowIndex.
    QList<WindowVertex> verticesInPolarWindow(const JsArc &arc, double factor) const;
    // Among the vertices within 1e-5 degrees of the ray (about the origin), the
    // one whose radius is closest to the given one; null when none.
    Vertex_handle vertexOnRayNearestRadius(double radius, double angle) const;

    static QPointF toQPointF(const Point &p) { return QPointF(p.x(), p.y()); }
    static Point toPoint(const QPointF &p) { return Point(p.x(), p.y()); }

private:
    void restoreDelaunayAround(Vertex_handle v);
    using VertexMap = std::unordered_map<const void *, Vertex_handle>;
    // The other's vertices (moved by t when given), in its order or along a
    // space-filling curve, and its constraints; map receives where each of
    // the other's vertices went.  Gives the work as merge does.
    std::size_t insertFrom(const CDT &other, const Transformation *t, VertexMap *map, bool spatialOrder);
    // Puts `other`'s constraints between the vertices `mapped` gives their
    // ends here: threaded through the vertices a rounding error beside each
    // (points that were snapped on the way in), or as they are (the same
    // points).
    void copyConstraints(const CDT &other, const VertexMap &mapped, bool throughNearVertices);
    // The nearest vertex within the snap distance of the point among those
    // around the face; null when none.
    Vertex_handle snapVertex(const Point &p, Face_handle face) const;
    // The same for a point outside the hull, from the infinite face the
    // locate gave.
    Vertex_handle snapVertexOutside(const Point &p, Face_handle outside) const;
    // The first vertex after a on the segment a-b (b when there is none).
    Vertex_handle nextVertexOnSegment(Vertex_handle a, Vertex_handle b) const;
};
