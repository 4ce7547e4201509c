#include "mesh/cdt.h"
#include "mesh/meshstatistics.h"
#include "mesh/meshtables.h"
#include "mesh/vertexwindowindex.h"

#include "geometry/geometryutils.h"
#include "geometry/jsarc.h"
#include "geometry/polarpoint.h"

#include <CGAL/Spatial_sort_traits_adapter_2.h>
#include <CGAL/property_map.h>
#include <CGAL/spatial_sort.h>

#include <QDebug>

#include <cmath>
#include <stdexcept>
#include <vector>
#include <unordered_map>
#include <unordered_set>
#include <utility>

void CdtDeleter::operator()(CDT *cdt) const
{
    delete cdt;
}

CDT *createCdt()
{
    return new CDT();
}

void clearCdt(CDT &cdt)
{
    cdt.clear();
}

CDT::CDT(CDT &&other)
{
    swap(other);
}

CDT &CDT::operator=(CDT &&other)
{
    // The base's own moves leave the other without its infinite vertex.
    if (this != &other) {
        CDT taken;
        taken.swap(other);
        swap(taken);
    }
    return *this;
}

CDT::~CDT() = default;

namespace {
double squaredDistance(const CDT::Point &a, const CDT::Point &b)
{
    const double dx = a.x() - b.x(), dy = a.y() - b.y();
    return dx * dx + dy * dy;
}

bool sameCoordinates(const CDT::Point &a, const CDT::Point &b)
{
    return std::abs(a.x() - b.x()) <= MeshSnap::coordinate && std::abs(a.y() - b.y()) <= MeshSnap::coordinate;
}

// Where the point lies on the segment a-b: its distance from the segment's
// line and how far along the segment it lies (from a, in mm).
struct SegmentPosition
{
    double distance = 0;
    double along = 0;
    double length = 0;
};

SegmentPosition positionOn(const CDT::Point &a, const CDT::Point &b, const CDT::Point &p)
{
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double px = p.x() - a.x(), py = p.y() - a.y();
    SegmentPosition s;
    s.length = std::hypot(dx, dy);
    if (s.length > 0) {
        s.distance = std::abs(dx * py - dy * px) / s.length;
        s.along = (dx * px + dy * py) / s.length;
    } else {
        s.distance = std::hypot(px, py);
    }
    return s;
}

// The point lies on the open segment a-b within the snap distance.
bool onSegment(const SegmentPosition &s)
{
    return s.distance <= MeshSnap::distance && s.along > MeshSnap::distance && s.along < s.length - MeshSnap::distance;
}
} // namespace

CDT::Vertex_handle CDT::snapVertex(const Point &p, Face_handle face) const
{
    // The vertices of the face, of the faces around them and of their
    // neighbours: a vertex within a rounding error of the point is always
    // among them, also beside thin triangles.
    const double limit = MeshSnap::distance * MeshSnap::distance;
    Vertex_handle best;
    double bestDistance = limit;
    auto consider = [&](const Vertex_handle &v) {
        if (is_infinite(v))
            return;
        const double d = squaredDistance(v->point(), p);
        if (d <= bestDistance) {
            best = v;
            bestDistance = d;
        }
    };
    for (int i = 0; i < 3; ++i) {
        const Vertex_handle v = face->vertex(i);
        if (is_infinite(v))
            continue;
        Vertex_circulator w = incident_vertices(v), done = w;
        if (w != nullptr) {
            do
                consider(w);
            while (++w != done);
        }
        consider(v);
    }
    return best;
}

CDT::Vertex_handle CDT::snapVertexOutside(const Point &p, Face_handle outside) const
{
    // The locate gives one hull edge that sees the point; a point a rounding
    // error beside a straight stretch of the hull sees every edge of it.  The
    // vertex near the point is among the edges that see it, which follow one
    // another along the hull.
    const auto orientation = geom_traits().orientation_2_object();
    const double limit = MeshSnap::distance * MeshSnap::distance;
    auto sees = [&](const Face_handle &f) {
        const int i = f->index(infinite_vertex());
        const Point &a = f->vertex(ccw(i))->point();
        const Point &b = f->vertex(cw(i))->point();
        const Point &c = mirror_vertex(f, i)->point();
        const CGAL::Orientation side = orientation(a, b, p);
        return side == CGAL::COLLINEAR || side != orientation(a, b, c);
    };
    Vertex_handle best;
    double bestDistance = limit;
    auto consider = [&](const Face_handle &f) {
        const int i = f->index(infinite_vertex());
        for (const Vertex_handle &v : {f->vertex(ccw(i)), f->vertex(cw(i))}) {
            const double d = squaredDistance(v->point(), p);
            if (d <= bestDistance) {
                best = v;
                bestDistance = d;
            }
        }
    };
    const Face_circulator start = incident_faces(infinite_vertex(), outside);
    consider(outside);
    for (bool forward : {true, false}) {
        Face_circulator f = start;
        for (std::size_t guard = 0; guard < number_of_vertices(); ++guard) {
            if (forward)
                ++f;
            else
                --f;
            if (f == start || !sees(f))
                break;
            consider(f);
        }
    }
    if (best == Vertex_handle()) {
        const Face_handle inside = outside->neighbor(outside->index(infinite_vertex()));
        best = snapVertex(p, inside);
    }
    return best;
}

CDT::Vertex_handle CDT::insertPoint(const QPointF &point, Face_handle hint)
{
    const Point p = toPoint(point);
    if (number_of_vertices() == 0)
        return insert(p);

    if (dimension() < 2) {
        // One vertex or vertices on one line: the same point within 1e-5 in
        // x and y is that vertex.
        for (auto v = finite_vertices_begin(); v != finite_vertices_end(); ++v)
            if (sameCoordinates(v->point(), p))
                return v;
        const Vertex_handle v = insert(p);
        if (v == Vertex_handle())
            qCritical() << "While insert" << pointToString(point) << "vh == nullptr";
        return v;
    }

    Locate_type lt;
    int li = -1;
    const Face_handle loc = locate(p, lt, li, hint);
    if (lt == VERTEX) {
        const Vertex_handle at = loc->vertex(li);
        const QPointF q = toQPointF(at->point());
        if (std::abs(q.x() - point.x()) > MeshSnap::coordinate || std::abs(q.y() - point.y()) > MeshSnap::coordinate) {
            qCritical() << "While insert at vertex" << pointToString(q) << "not equal" << pointToString(point)
                        << "dist:" << std::hypot(q.x() - point.x(), q.y() - point.y());
            return Vertex_handle();
        }
        return at;
    }
    if (loc == Face_handle()) {
        qCritical() << "Error: Can't locale point:" << pointToString(point);
        return Vertex_handle();
    }
    if (lt == OUTSIDE_AFFINE_HULL)
        return Vertex_handle();

    if (lt != OUTSIDE_CONVEX_HULL || !is_infinite(loc)) {
        const Vertex_handle near = snapVertex(p, loc);
        if (near != Vertex_handle())
            return near;
    } else {
        const Vertex_handle near = snapVertexOutside(p, loc);
        if (near != Vertex_handle())
            return near;
    }
    // A point a rounding error beside a constrained edge inside the hull lies
    // on it: the edge is split there rather than left with a sliver beside it.
    // (Beside an edge that is no constraint the flips of the insertion take
    // the edge away; on a hull edge either side would bend the hull inwards.)
    if (lt == FACE) {
        const auto orientation = geom_traits().orientation_2_object();
        for (int i = 0; i < 3; ++i) {
            const Face_handle n = loc->neighbor(i);
            const Point &a = loc->vertex(ccw(i))->point();
            const Point &b = loc->vertex(cw(i))->point();
            if (!loc->is_constrained(i) || is_infinite(n) || !onSegment(positionOn(a, b, p)))
                continue;
            // Only where the four triangles of the split edge keep their
            // orientation (not beside a sliver of its own).
            const Point &c = loc->vertex(i)->point();
            const Point &d = mirror_vertex(loc, i)->point();
            if (orientation(c, a, p) == CGAL::LEFT_TURN && orientation(c, p, b) == CGAL::LEFT_TURN
                && orientation(d, b, p) == CGAL::LEFT_TURN && orientation(d, p, a) == CGAL::LEFT_TURN) {
                lt = EDGE;
                li = i;
            }
            break;
        }
    }

    const Vertex_handle v = insert(p, lt, loc, li);
    if (v == Vertex_handle())
        qCritical() << "While insert" << pointToString(point) << "vh == nullptr";
    else if (lt == EDGE)
        restoreDelaunayAround(v);
    return v;
}

void CDT::restoreDelaunayAround(Vertex_handle v)
{
    // The insertion's flips look at the edges opposite the new vertex only;
    // a vertex a rounding error off the edge it split may also leave one of
    // its own edges not locally Delaunay.  Flips (strict, so they end) until
    // every edge around is.
    using VertexPair = std::pair<Vertex_handle, Vertex_handle>;
    std::vector<VertexPair> pending;
    Face_circulator fc = incident_faces(v), done = fc;
    do {
        for (int i = 0; i < 3; ++i)
            pending.emplace_back(fc->vertex(ccw(i)), fc->vertex(cw(i)));
    } while (++fc != done);
    for (std::size_t guard = 0; !pending.empty() && guard < 100000; ++guard) {
        const VertexPair pair = pending.back();
        pending.pop_back();
        Face_handle f;
        int i = 0;
        if (!is_edge(pair.first, pair.second, f, i) || !is_flipable(f, i, false))
            continue;
        const Vertex_handle a = f->vertex(i);
        const Vertex_handle b = mirror_vertex(f, i);
        flip(f, i);
        for (const Vertex_handle &end : {pair.first, pair.second}) {
            pending.emplace_back(a, end);
            pending.emplace_back(b, end);
        }
    }
}

CDT::Vertex_handle CDT::nextVertexOnSegment(Vertex_handle a, Vertex_handle b) const
{
    const Point &pa = a->point();
    const Point &pb = b->point();
    const auto orientation = geom_traits().orientation_2_object();
    auto ahead = [&](const Vertex_handle &v) {
        if (is_infinite(v) || v == a)
            return false;
        if (v == b)
            return true;
        return onSegment(positionOn(pa, pb, v->point()));
    };
    // A neighbour on the way: the nearest one along the segment.
    Vertex_handle best;
    double bestAlong = 0;
    Vertex_circulator w = incident_vertices(a), done = w;
    if (w == nullptr)
        return b;
    do {
        if (ahead(w)) {
            const double along = w == b ? positionOn(pa, pb, pb).length : positionOn(pa, pb, w->point()).along;
            if (best == Vertex_handle() || along < bestAlong) {
                best = w;
                bestAlong = along;
            }
        }
    } while (++w != done);
    if (best != Vertex_handle())
        return best;

    // Otherwise the face at a that the segment enters: its far edge has one
    // end on each side of the segment.
    Face_handle f;
    Vertex_handle right, left;
    Face_circulator fc = incident_faces(a), fdone = fc;
    do {
        if (is_infinite(fc))
            continue;
        const int i = fc->index(a);
        const Vertex_handle u = fc->vertex(ccw(i)), v = fc->vertex(cw(i));
        if (orientation(pa, pb, u->point()) == CGAL::RIGHT_TURN && orientation(pa, pb, v->point()) == CGAL::LEFT_TURN) {
            f = fc;
            right = u;
            left = v;
            break;
        }
    } while (++fc != fdone);
    if (f == Face_handle())
        return b;

    // Walk across the edges the segment crosses until a vertex lies on it.
    for (std::size_t guard = 0; guard <= number_of_faces() + 1; ++guard) {
        const int across = 3 - f->index(right) - f->index(left);
        const Face_handle g = f->neighbor(across);
        if (is_infinite(g))
            return b;
        const Vertex_handle x = g->vertex(g->index(f));
        if (ahead(x))
            return x;
        const CGAL::Orientation side = orientation(pa, pb, x->point());
        if (side == CGAL::LEFT_TURN)
            left = x;
        else if (side == CGAL::RIGHT_TURN)
            right = x;
        else
            return b; // on the line but not ahead: not expected
        f = g;
    }
    return b;
}

void CDT::insertConstraint(Vertex_handle a, Vertex_handle b)
{
    // Through every vertex within the snap distance of the segment, so that
    // vertices a rounding error beside it are not cut off by new vertices at
    // the crossings of its edges.
    // (An edge a-b may still have such a vertex beside it, in a sliver.)
    for (std::size_t guard = 0; a != b && guard <= number_of_vertices(); ++guard) {
        const Vertex_handle next = dimension() == 2 ? nextVertexOnSegment(a, b) : b;
        insert_constraint(a, next);
        a = next;
    }
}

CDT::Vertex_handle CDT::insertSegment(const QPointF &p1, const QPointF &p2, int level, Vertex_handle near)
{
    const Vertex_handle a = insertPoint(p1, near != Vertex_handle() ? near->face() : Face_handle());
    if (a == Vertex_handle())
        return a;
    const Vertex_handle b = insertPoint(p2, a->face());
    if (b == Vertex_handle())
        return b;
    a->setLevel(level);
    b->setLevel(level);
    if (a == b) {
        qCritical() << "Error: v1 == v2" << pointToString(p1) << pointToString(p2);
        return b;
    }
    insertConstraint(a, b);
    return b;
}

std::size_t CDT::merge(const CDT &other)
{
    if (number_of_vertices() == 0) {
        *this = other;
        return 0;
    }
    return insertFrom(other, nullptr, nullptr, true);
}

std::size_t CDT::merge(CDT &&other)
{
    if (number_of_vertices() == 0) {
        swap(other);
        return 0;
    }
    return insertFrom(other, nullptr, nullptr, true);
}

std::size_t CDT::removeVertices(const std::vector<Vertex_handle> &vertices)
{
    // Removing a vertex refills its hole with a search over the hole for each
    // new face: up to the square of its degree.  Where the hull closes over a
    // concave ring (a stator's first ring inside the bore), the ring's vertices
    // share a few neighbours of very high degree, and removing one leaves
    // another: one at a time they cost the cube of the ring's chords.  Past a
    // budget of a multiple of the mesh's size, the rest go by building the
    // triangulation afresh from the vertices that stay and the constraints.
    const std::size_t budget = kRemovalBudgetPerVertex * number_of_vertices() + 1024;
    std::size_t work = 0;
    std::size_t next = 0;
    for (; next < vertices.size(); ++next) {
        const Vertex_handle v = vertices[next];
        if (are_there_incident_constraints(v))
            continue;
        const std::size_t d = dimension() == 2 ? degree(v) : 1;
        if (work + d * d > budget)
            break;
        work += d * d;
        remove(v);
    }
    if (next == vertices.size())
        return work;

    std::unordered_set<const void *> gone;
    for (std::size_t i = next; i < vertices.size(); ++i)
        if (!are_there_incident_constraints(vertices[i]))
            gone.insert(&*vertices[i]);
    // The vertices in the order of a space-filling curve, so that each is
    // located from the last in constant time.
    using Entry = std::pair<Point, Vertex_handle>;
    std::vector<Entry> staying;
    staying.reserve(number_of_vertices());
    for (auto v = finite_vertices_begin(); v != finite_vertices_end(); ++v)
        if (gone.count(&*v) == 0)
            staying.emplace_back(v->point(), v);
    CGAL::spatial_sort(staying.begin(), staying.end(),
                       CGAL::Spatial_sort_traits_adapter_2<MeshKernel, CGAL::First_of_pair_property_map<Entry>>());
    CDT fresh;
    VertexMap mapped;
    mapped.reserve(staying.size());
    Face_handle hint;
    for (const Entry &entry : staying) {
        // The points as they are: no snapping, they were vertices of one mesh.
        const Vertex_handle mine = fresh.insert(entry.first, hint);
        mine->setLevel(entry.second->level());
        mapped.emplace(&*entry.second, mine);
        hint = mine->face();
        ++work;
    }
    fresh.copyConstraints(*this, mapped, false);
    swap(fresh);
    return work;
}

std::size_t CDT::mergeRotated(const CDT &other, double angle)
{
    const double rad = angle * 0.017453292519943295;
    const Transformation rotation(CGAL::ROTATION, std::sin(rad), std::cos(rad));
    return insertFrom(other, &rotation, nullptr, true);
}

std::size_t CDT::insertFrom(const CDT &other, const Transformation *t, VertexMap *map, bool spatialOrder)
{
    // Every incoming vertex is located once; its constraints reuse the result.
    VertexMap local;
    VertexMap &mapped = map ? *map : local;
    mapped.reserve(other.number_of_vertices());
    using Entry = std::pair<Point, Vertex_handle>;
    std::vector<Entry> incoming;
    incoming.reserve(other.number_of_vertices());
    for (auto v = other.finite_vertices_begin(); v != other.finite_vertices_end(); ++v)
        incoming.emplace_back(t ? (*t)(v->point()) : v->point(), v);
    // In the order of a space-filling curve (rounds of growing density):
    // each is located from the last in constant time, and no vertex meets a
    // large region that no vertex near it has broken up yet.  In the other's
    // order a part's copies come one after another, and the vertices of
    // each meet whatever the hull closed over before them: the bore of a
    // stator is a fan of faces of one circumcircle, which every vertex of a
    // rotor inserted into it flips whole.
    if (spatialOrder)
        CGAL::spatial_sort(incoming.begin(), incoming.end(),
                           CGAL::Spatial_sort_traits_adapter_2<MeshKernel, CGAL::First_of_pair_property_map<Entry>>());
    std::size_t work = 0;
    Face_handle hint;
    for (const Entry &entry : incoming) {
        const std::size_t before = number_of_vertices();
        const Vertex_handle mine = insertPoint(toQPointF(entry.first), hint);
        if (mine == Vertex_handle())
            continue;
        if (number_of_vertices() > before)
            work += dimension() == 2 ? degree(mine) : 1;
        mine->setLevel(entry.second->level());
        mapped.emplace(&*entry.second, mine);
        hint = mine->face();
    }
    copyConstraints(other, mapped, true);
    return work;
}

void CDT::copyConstraints(const CDT &other, const VertexMap &mapped, bool throughNearVertices)
{
    for (auto e = other.constrained_edges_begin(); e != other.constrained_edges_end(); ++e) {
        const auto from = e->first->vertex(ccw(e->second));
        const auto to = e->first->vertex(cw(e->second));
        const auto a = mapped.find(&*from);
        const auto b = mapped.find(&*to);
        if (a == mapped.end() || b == mapped.end())
            continue;
        if (a->second == b->second) {
            qCritical() << "Error: v1 == v2" << pointToString(toQPointF(from->point()))
                        << pointToString(toQPointF(to->point()));
            continue;
        }
        if (throughNearVertices)
            insertConstraint(a->second, b->second);
        else
            insert_constraint(a->second, b->second);
    }
}

void CDT::transform(const Transformation &t)
{
    for (auto v = finite_vertices_begin(); v != finite_vertices_end(); ++v)
        v->set_point(t(v->point()));
}

CDT CDT::mirrored() const
{
    CDT copy(*this);
    // Exact: no tie between diagonals changes, only the faces' order.
    for (auto v = copy.finite_vertices_begin(); v != copy.finite_vertices_end(); ++v)
        v->set_point(Point(-v->point().x(), v->point().y()));
    if (copy.dimension() < 2)
        return copy;
    for (auto f = copy.all_faces_begin(); f != copy.all_faces_end(); ++f) {
        const Vertex_handle v0 = f->vertex(0);
        f->set_vertex(0, f->vertex(1));
        f->set_vertex(1, v0);
        const Face_handle n0 = f->neighbor(0);
        f->set_neighbor(0, f->neighbor(1));
        f->set_neighbor(1, n0);
        const bool c0 = f->is_constrained(0);
        f->set_constraint(0, f->is_constrained(1));
        f->set_constraint(1, c0);
    }
    return copy;
}

CDT CDT::rotated(double angle) const
{
    // Built afresh from the turned vertices and constraints: turning the
    // triangulation in place could leave a hull vertex a rounding error
    // inside the hull, which the triangulation's structure does not allow.
    CDT copy;
    const double rad = angle * 0.017453292519943295;
    const Transformation rotation(CGAL::ROTATION, std::sin(rad), std::cos(rad));
    VertexMap mapped;
    copy.insertFrom(*this, &rotation, &mapped, false);
    if (copy.dimension() < 2)
        return copy;
    // The marks of the faces that the copy has too; a face that a tie
    // between diagonals gave another shape takes its neighbour's across an
    // edge that is no constraint.
    std::vector<Face_handle> unmatched;
    for (auto f = copy.finite_faces_begin(); f != copy.finite_faces_end(); ++f)
        unmatched.push_back(f);
    std::unordered_map<const void *, bool> marks;
    for (auto f = finite_faces_begin(); f != finite_faces_end(); ++f) {
        const auto a = mapped.find(&*f->vertex(0)), b = mapped.find(&*f->vertex(1)), c = mapped.find(&*f->vertex(2));
        Face_handle g;
        if (a != mapped.end() && b != mapped.end() && c != mapped.end() && copy.is_face(a->second, b->second, c->second, g))
            marks.emplace(&*g, f->is_in_domain());
    }
    for (bool changed = true; changed;) {
        changed = false;
        for (Face_handle &f : unmatched) {
            if (f == Face_handle())
                continue;
            auto known = marks.find(&*f);
            for (int i = 0; i < 3 && known == marks.end(); ++i) {
                const auto n = marks.find(&*f->neighbor(i));
                if (!f->is_constrained(i) && n != marks.end()) {
                    known = marks.emplace(&*f, n->second).first;
                    changed = true;
                }
            }
            if (known != marks.end()) {
                f->set_in_domain(known->second);
                f = Face_handle();
            }
        }
    }
    return copy;
}

QList<WindowVertex> CDT::verticesInPolarWindow(const JsArc &arc, double factor) const
{
    return VertexWindowIndex(*this).verticesInPolarWindow(arc, factor);
}

CDT::Vertex_handle CDT::vertexOnRayNearestRadius(double radius, double angle) const
{
    Vertex_handle best;
    double bestDistance = 0;
    for (auto v = finite_vertices_begin(); v != finite_vertices_end(); ++v) {
        const PolarPoint polar(toQPointF(v->point()));
        if (angleDistance(polar.angle, angle) > 1e-5)
            continue;
        const double d = std::abs(polar.radius - radius);
        if (best == Vertex_handle() || d < bestDistance) {
            best = v;
            bestDistance = d;
        }
    }
    return best;
}

MeshStatistics meshStatistics(const CDT &cdt)
{
    MeshStatistics s;
    s.vertices = int(cdt.number_of_vertices());
    s.triangles = cdt.dimension() < 2 ? 0 : int(cdt.number_of_faces());
    // Counted without a walk over the mesh: a triangulation of the convex
    // hull is a disk (vertices - edges + faces = 1), a lower one a chain.
    if (cdt.dimension() == 2)
        s.edges = s.vertices + s.triangles - 1;
    else
        s.edges = cdt.dimension() == 1 ? s.vertices - 1 : 0;
    return s;
}

namespace {
// The numbers of the vertices of one triangulation by their addresses, in an
// open-addressed table at most half full: a mesh of 150 000 vertices numbers
// its triangles' corners without a node made per vertex.
class VertexNumbers
{
public:
    explicit VertexNumbers(size_t count)
    {
        size_t size = 16;
        while (size < 2 * count)
            size <<= 1;
        m_keys.assign(size, nullptr);
        m_numbers.resize(size);
        m_mask = size - 1;
    }
    void insert(const void *vertex, int number)
    {
        size_t i = slot(vertex);
        while (m_keys[i])
            i = (i + 1) & m_mask;
        m_keys[i] = vertex;
        m_numbers[i] = number;
    }
    int at(const void *vertex) const
    {
        for (size_t i = slot(vertex);; i = (i + 1) & m_mask) {
            if (m_keys[i] == vertex)
                return m_numbers[i];
            if (!m_keys[i])
                throw std::out_of_range("meshTables: a vertex of no number");
        }
    }

private:
    size_t slot(const void *vertex) const
    {
        quint64 x = quint64(reinterpret_cast<quintptr>(vertex));
        x ^= x >> 33;
        x *= 0xff51afd7ed558ccdULL;
        x ^= x >> 33;
        return size_t(x) & m_mask;
    }

    std::vector<const void *> m_keys;
    std::vector<int> m_numbers;
    size_t m_mask = 0;
};
} // namespace

MeshTables meshTables(const CDT &cdt)
{
    MeshTables tables;
    VertexNumbers number(cdt.number_of_vertices());
    tables.points.reserve(int(cdt.number_of_vertices()));
    tables.levels.reserve(int(cdt.number_of_vertices()));
    for (auto v = cdt.finite_vertices_begin(); v != cdt.finite_vertices_end(); ++v) {
        number.insert(&*v, tables.points.size());
        tables.points.append(CDT::toQPointF(v->point()));
        tables.levels.append(v->level());
    }
    if (cdt.dimension() == 2) {
        tables.triangles.reserve(int(cdt.number_of_faces()));
        for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f)
            if (f->is_in_domain())
                tables.triangles.append({number.at(&*f->vertex(0)), number.at(&*f->vertex(1)),
                                         number.at(&*f->vertex(2))});
    }
    for (auto e = cdt.constrained_edges_begin(); e != cdt.constrained_edges_end(); ++e) {
        const auto a = e->first->vertex(CDT::ccw(e->second));
        const auto b = e->first->vertex(CDT::cw(e->second));
        if (cdt.is_infinite(a) || cdt.is_infinite(b))
            continue;
        tables.constrainedEdges.append(qMakePair(number.at(&*a), number.at(&*b)));
    }
    return tables;
}
