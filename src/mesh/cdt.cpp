#include "mesh/cdt.h"
#include "mesh/meshstatistics.h"
#include "mesh/meshtables.h"

#include "geometry/geometryutils.h"
#include "geometry/jsarc.h"
#include "geometry/polarpoint.h"

#include <QDebug>

#include <cmath>
#include <unordered_map>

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

CDT::~CDT() = default;

CDT::Vertex_handle CDT::insertPoint(const QPointF &point, Face_handle hint)
{
    const Point p = toPoint(point);
    if (number_of_vertices() == 0)
        return insert(p);

    Locate_type lt;
    int li = -1;
    Face_handle loc;
    Vertex_handle at;
    if (dimension() == 0) {
        // One vertex: the same point within 1e-5 in x and y, else a new one.
        at = finite_vertices_begin();
        lt = geom_traits().equal_2_object()(p, at->point()) ? VERTEX : OUTSIDE_AFFINE_HULL;
        li = 4;
    } else {
        loc = locate(p, lt, li, hint);
        if (lt == VERTEX)
            at = loc->vertex(li);
        else if (lt != OUTSIDE_AFFINE_HULL && loc == Face_handle() && li < 0) {
            qCritical() << "Error: Can't locale point:" << pointToString(point);
            return Vertex_handle();
        }
    }

    if (lt == VERTEX) {
        const QPointF q = toQPointF(at->point());
        if (std::abs(q.x() - point.x()) > 1e-5 || std::abs(q.y() - point.y()) > 1e-5) {
            qCritical() << "While insert at vertex" << pointToString(q) << "not equal" << pointToString(point)
                        << "dist:" << std::hypot(q.x() - point.x(), q.y() - point.y());
            return Vertex_handle();
        }
        return at;
    }

    const Vertex_handle v = dimension() == 0 ? insert(p) : insert(p, lt, loc, li);
    if (v == Vertex_handle())
        qCritical() << "While insert" << pointToString(point) << "vh == nullptr";
    return v;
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
    insert_constraint(a, b);
    return b;
}

void CDT::merge(const CDT &other)
{
    if (number_of_vertices() == 0) {
        *this = other;
        return;
    }
    // Every incoming vertex is located once; its constraints reuse the result.
    std::unordered_map<const void *, Vertex_handle> mapped;
    mapped.reserve(other.number_of_vertices());
    Face_handle hint;
    for (auto v = other.finite_vertices_begin(); v != other.finite_vertices_end(); ++v) {
        const Vertex_handle mine = insertPoint(toQPointF(v->point()), hint);
        if (mine == Vertex_handle())
            continue;
        mine->setLevel(v->level());
        mapped.emplace(&*v, mine);
        hint = mine->face();
    }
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
    copy.transform(Transformation(-1, 0, 0, 0, 1, 0));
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
    CDT copy(*this);
    const double rad = angle * 0.017453292519943295;
    copy.transform(Transformation(CGAL::ROTATION, std::sin(rad), std::cos(rad)));
    return copy;
}

QList<WindowVertex> CDT::verticesInPolarWindow(const JsArc &arc, double factor) const
{
    QList<WindowVertex> found;
    const double a1 = arc.angle1();
    const double a2 = arc.angle2();
    const double r = arc.radius();
    const double inner = (1.0 - 3.0 * factor) * r;
    for (auto v = finite_vertices_begin(); v != finite_vertices_end(); ++v) {
        const QPointF p = toQPointF(v->point());
        const PolarPoint polar(p - arc.center());
        const bool inAngle = a1 < a2 ? fuzzyInRange(a1, polar.angle, a2)
                                     : (fuzzyInRange(a1, polar.angle, 360.0) || fuzzyInRange(0.0, polar.angle, a2));
        if (!inAngle || !fuzzyInRange(inner, polar.radius, r))
            continue;
        found.append(WindowVertex{p, std::abs(polar.radius - r) <= 1e-6});
    }
    return found;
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
    s.edges = int(std::distance(cdt.finite_edges_begin(), cdt.finite_edges_end()));
    s.triangles = cdt.dimension() < 2 ? 0 : int(cdt.number_of_faces());
    return s;
}

MeshTables meshTables(const CDT &cdt)
{
    MeshTables tables;
    std::unordered_map<const void *, int> number;
    number.reserve(cdt.number_of_vertices());
    tables.points.reserve(int(cdt.number_of_vertices()));
    tables.levels.reserve(int(cdt.number_of_vertices()));
    for (auto v = cdt.finite_vertices_begin(); v != cdt.finite_vertices_end(); ++v) {
        number.emplace(&*v, tables.points.size());
        tables.points.append(CDT::toQPointF(v->point()));
        tables.levels.append(v->level());
    }
    if (cdt.dimension() == 2) {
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
