#include "mesh/meshrefinement.h"

#include "mesh/cdt.h"

#include <CGAL/Delaunay_mesh_size_criteria_2.h>
#include <CGAL/Delaunay_mesher_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/hilbert_sort.h>
#include <CGAL/lloyd_optimize_mesh_2.h>
#include <CGAL/property_map.h>
#include <CGAL/Spatial_sort_traits_adapter_2.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <list>
#include <numeric>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {
using Criteria = CGAL::Delaunay_mesh_size_criteria_2<CdtBase>;
using Mesher = CGAL::Delaunay_mesher_2<CdtBase, Criteria>;

// Steps the refinement towards a goal bound takes at least before it gives up
// on it (a small mesh may need more steps than it has vertices).
constexpr int kLeastGoalSteps = 1000;

// The criteria of the refinement towards a goal bound: the goal for every
// face but those whose centroid or circumcentre lies in the kept annulus about
// the origin, which are held to the shape bound alone.
class GoalCriteria : public Criteria
{
public:
    GoalCriteria(double shapeBound, double goalBound, double sizeBound, double keepFrom, double keepTo)
        : CGAL::Delaunay_mesh_criteria_2<CdtBase>(goalBound)
        , Criteria(goalBound, sizeBound)
        , m_shapeBound(shapeBound)
        , m_keepFrom(std::min(keepFrom, keepTo))
        , m_keepTo(std::max(keepFrom, keepTo))
    {
    }

    class Is_bad : public Criteria::Is_bad
    {
    public:
        Is_bad(const Criteria::Is_bad &goal, double shapeBound, double keepFrom, double keepTo)
            : Criteria::Is_bad(goal)
            , m_shapeBound(shapeBound)
            , m_keepFrom(keepFrom)
            , m_keepTo(keepTo)
        {
        }

        CGAL::Mesh_2::Face_badness operator()(const Quality q) const { return Criteria::Is_bad::operator()(q); }

        CGAL::Mesh_2::Face_badness operator()(const CdtBase::Face_handle &f, Quality &q) const
        {
            const CGAL::Mesh_2::Face_badness badness = Criteria::Is_bad::operator()(f, q);
            if (badness != CGAL::Mesh_2::BAD || q.sine() < m_shapeBound || !(m_keepTo > m_keepFrom))
                return badness;
            const auto &a = f->vertex(0)->point(), &b = f->vertex(1)->point(), &c = f->vertex(2)->point();
            const double centroid = std::hypot((a.x() + b.x() + c.x()) / 3.0, (a.y() + b.y() + c.y()) / 3.0);
            // The circumcentre, where the refinement puts the face's new vertex
            // (or splits the constraints whose circles that point lies in).
            const double bx = b.x() - a.x(), by = b.y() - a.y(), cx = c.x() - a.x(), cy = c.y() - a.y();
            const double d = 2.0 * (bx * cy - by * cx);
            const double b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
            const double centre = std::hypot(a.x() + (cy * b2 - by * c2) / d, a.y() + (bx * c2 - cx * b2) / d);
            return kept(centroid) || kept(centre) ? CGAL::Mesh_2::NOT_BAD : badness;
        }

    private:
        bool kept(double r) const { return r > m_keepFrom && r < m_keepTo; }

        double m_shapeBound;
        double m_keepFrom;
        double m_keepTo;
    };

    Is_bad is_bad_object() const { return Is_bad(Criteria::is_bad_object(), m_shapeBound, m_keepFrom, m_keepTo); }

private:
    double m_shapeBound;
    double m_keepFrom;
    double m_keepTo;
};
using GoalMesher = CGAL::Delaunay_mesher_2<CdtBase, GoalCriteria>;

// Refines until the mesher finds nothing left to do or maxSteps (0 for no
// limit) steps are done.
template<typename M>
RefinementResult runRefinement(M &mesher, int maxSteps)
{
    RefinementResult result;
    std::list<CDT::Point> none;
    mesher.set_seeds(none.begin(), none.end(), false);
    mesher.init(false);
    for (;;) {
        ++result.steps;
        if (!mesher.step_by_step_refine_mesh())
            break;
        if (maxSteps != 0 && result.steps >= maxSteps) {
            result.capped = !mesher.is_refinement_done();
            break;
        }
    }
    return result;
}

// The optimiser moves vertices by removing and inserting them, in the order of
// their addresses: it works on a copy, and the mesh is rebuilt from the copy
// in an order that depends on the vertices alone.
using ExactKernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using ExactTds = CGAL::Triangulation_data_structure_2<DelaunayMeshVertex<ExactKernel>, DelaunayMeshFace<ExactKernel>>;
using ExactCdt = CGAL::Constrained_Delaunay_triangulation_2<ExactKernel, ExactTds, CGAL::Exact_predicates_tag>;

// The vertices' positions in an order along a Hilbert curve (a fixed order for
// given points): each insertion's locate then starts beside the point instead
// of walking across the mesh from the vertex inserted before.
template<typename Handle>
std::vector<std::size_t> hilbertOrder(const std::vector<Handle> &vertices)
{
    std::vector<ExactKernel::Point_2> points;
    points.reserve(vertices.size());
    for (const Handle &v : vertices)
        points.emplace_back(v->point().x(), v->point().y());
    std::vector<std::size_t> order(points.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    using PointMap = CGAL::Pointer_property_map<ExactKernel::Point_2>::type;
    using Traits = CGAL::Spatial_sort_traits_adapter_2<ExactKernel, PointMap>;
    CGAL::hilbert_sort(order.begin(), order.end(), Traits(CGAL::make_property_map(points.data())));
    return order;
}

using IndexPair = std::pair<int, int>;

// The constrained edges as pairs of vertex numbers (storage order), smaller
// first, sorted: an order that depends on the vertices alone.
template<typename Triangulation, typename Numbering>
std::vector<IndexPair> constraintPairs(const Triangulation &t, const Numbering &number)
{
    std::vector<IndexPair> pairs;
    for (auto e = t.constrained_edges_begin(); e != t.constrained_edges_end(); ++e) {
        const int a = number.at(&*e->first->vertex(Triangulation::ccw(e->second)));
        const int b = number.at(&*e->first->vertex(Triangulation::cw(e->second)));
        pairs.emplace_back(std::min(a, b), std::max(a, b));
    }
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}
} // namespace

RefinementResult refineMeshTowards(CDT &cdt, double shapeBound, double goalBound, double sizeBound, int maxSteps,
                                   double keepFrom, double keepTo)
{
    RefinementResult result = refineMeshCountingSteps(cdt, shapeBound, sizeBound, maxSteps);
    if (result.capped || !(goalBound > shapeBound))
        return result;
    const int vertices = int(std::min<std::size_t>(cdt.number_of_vertices(), INT_MAX));
    int budget = std::max(vertices, kLeastGoalSteps);
    if (maxSteps != 0)
        budget = std::min(budget, (maxSteps - result.steps) / 2);
    if (budget < 1)
        return result;
    GoalMesher mesher(cdt, GoalCriteria(shapeBound, goalBound, sizeBound, keepFrom, keepTo));
    const RefinementResult goal = runRefinement(mesher, budget);
    result.steps += goal.steps;
    if (!goal.capped)
        return result;
    result.goalMissed = true;
    const RefinementResult rest =
        refineMeshCountingSteps(cdt, shapeBound, sizeBound, maxSteps != 0 ? std::max(1, maxSteps - result.steps) : 0);
    result.steps += rest.steps;
    result.capped = rest.capped;
    return result;
}

RefinementResult refineMeshCountingSteps(CDT &cdt, double shapeBound, double sizeBound, int maxSteps)
{
    Mesher mesher(cdt, Criteria(shapeBound, sizeBound));
    return runRefinement(mesher, maxSteps);
}

void markMeshDomain(CDT &cdt, const QVector<QPointF> &seeds)
{
    std::list<CDT::Point> points;
    for (const QPointF &p : seeds)
        points.push_back(CDT::toPoint(p));
    // What the mesher's initialisation does with these seeds, without scanning
    // the faces for a refinement that never follows.
    Mesher::mark_facets(cdt, points.begin(), points.end(), false);
}

void lloydOptimizeMesh(CDT &cdt)
{
    if (cdt.dimension() < 2)
        return;
    ExactCdt exact;
    std::unordered_map<const void *, int> number;
    std::vector<CDT::Vertex_handle> originals;
    originals.reserve(cdt.number_of_vertices());
    for (auto v = cdt.finite_vertices_begin(); v != cdt.finite_vertices_end(); ++v) {
        number.emplace(&*v, int(originals.size()));
        originals.push_back(v);
    }
    std::vector<ExactCdt::Vertex_handle> copies(originals.size());
    ExactCdt::Face_handle hint;
    for (const std::size_t i : hilbertOrder(originals)) {
        const CDT::Vertex_handle &v = originals[i];
        const ExactCdt::Vertex_handle w = exact.insert(ExactKernel::Point_2(v->point().x(), v->point().y()), hint);
        w->setLevel(v->level());
        hint = w->face();
        copies[i] = w;
    }
    for (const IndexPair &pair : constraintPairs(cdt, number))
        if (copies[pair.first] != copies[pair.second])
            exact.insert_constraint(copies[pair.first], copies[pair.second]);

    CGAL::lloyd_optimize_mesh_2(exact, CGAL::parameters::max_iteration_number = 10,
                                CGAL::parameters::convergence = 0.001, CGAL::parameters::freeze_bound = 0.001,
                                CGAL::parameters::time_limit = 0);

    // The optimised mesh again, built from its vertices in storage order and its
    // constraints in vertex order, so that the result does not depend on the
    // order in which the optimiser happened to move the vertices.
    CDT optimised;
    std::unordered_map<const void *, int> exactNumber;
    std::vector<ExactCdt::Vertex_handle> moved;
    moved.reserve(exact.number_of_vertices());
    for (auto v = exact.finite_vertices_begin(); v != exact.finite_vertices_end(); ++v) {
        exactNumber.emplace(&*v, int(moved.size()));
        moved.push_back(v);
    }
    std::vector<CDT::Vertex_handle> vertices(moved.size());
    CDT::Face_handle ourHint;
    for (const std::size_t i : hilbertOrder(moved)) {
        const ExactCdt::Vertex_handle &v = moved[i];
        const CDT::Vertex_handle w = optimised.insertPoint(QPointF(v->point().x(), v->point().y()), ourHint);
        vertices[i] = w;
        if (w == CDT::Vertex_handle())
            continue;
        w->setLevel(v->level());
        ourHint = w->face();
    }
    for (const IndexPair &pair : constraintPairs(exact, exactNumber)) {
        const CDT::Vertex_handle a = vertices[pair.first];
        const CDT::Vertex_handle b = vertices[pair.second];
        if (a != CDT::Vertex_handle() && b != CDT::Vertex_handle() && a != b)
            optimised.insert_constraint(a, b);
    }
    markMeshDomain(optimised, {});
    cdt = std::move(optimised);
}
