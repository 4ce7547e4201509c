#pragma once

// A triangulation's vertices (with their levels) and constraints as sorted
// lists of plain numbers, to compare two meshes exactly.
#include "mesh/cdt.h"

#include <algorithm>
#include <functional>
#include <tuple>
#include <utility>
#include <vector>

namespace cdtrecords {

using PointRecord = std::tuple<double, double, int>;
using EdgeRecord = std::tuple<double, double, double, double>;

// The vertices, sorted; only those `keep` accepts when given.
inline std::vector<PointRecord> vertexRecords(const CDT &cdt,
                                              const std::function<bool(CDT::Vertex_handle)> &keep = {})
{
    std::vector<PointRecord> points;
    for (auto v = cdt.finite_vertices_begin(); v != cdt.finite_vertices_end(); ++v)
        if (!keep || keep(v))
            points.emplace_back(v->point().x(), v->point().y(), v->level());
    std::sort(points.begin(), points.end());
    return points;
}

// The constrained edges, each from its lower end point, sorted.
inline std::vector<EdgeRecord> constraintRecords(const CDT &cdt)
{
    std::vector<EdgeRecord> edges;
    for (auto e = cdt.constrained_edges_begin(); e != cdt.constrained_edges_end(); ++e) {
        CDT::Point p = e->first->vertex(CDT::ccw(e->second))->point();
        CDT::Point q = e->first->vertex(CDT::cw(e->second))->point();
        if (std::make_pair(q.x(), q.y()) < std::make_pair(p.x(), p.y()))
            std::swap(p, q);
        edges.emplace_back(p.x(), p.y(), q.x(), q.y());
    }
    std::sort(edges.begin(), edges.end());
    return edges;
}

} // namespace cdtrecords
