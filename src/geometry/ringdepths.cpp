// Nesting depth of the rings of a path, the pairs that may nest found
// through a tree of their bounds.
#include "geometry/geometryutils.h"

#include <QPolygonF>
#include <QRectF>

#include <boost/function_output_iterator.hpp>
#include <boost/geometry/geometries/box.hpp>
#include <boost/geometry/geometries/point.hpp>
#include <boost/geometry/index/rtree.hpp>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;

namespace {
using RingPoint = bg::model::point<double, 2, bg::cs::cartesian>;
using RingBox = bg::model::box<RingPoint>;
using RingValue = std::pair<RingBox, int>;

bool isFiniteVertex(const QPointF &p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

// The bounds QRectF::contains tests a point against, widened to the ring's
// own vertices (the right and bottom edges of a QRectF are sums that may
// round inwards); false when a vertex is not finite.
bool ringBox(const QPolygonF &ring, const QRectF &rect, RingBox &box)
{
    double left = std::min(rect.left(), rect.right()), right = std::max(rect.left(), rect.right());
    double bottom = std::min(rect.top(), rect.bottom()), top = std::max(rect.top(), rect.bottom());
    for (const QPointF &p : ring) {
        if (!isFiniteVertex(p))
            return false;
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        bottom = std::min(bottom, p.y());
        top = std::max(top, p.y());
    }
    if (!std::isfinite(left) || !std::isfinite(right) || !std::isfinite(bottom) || !std::isfinite(top))
        return false;
    box = RingBox(RingPoint(left, bottom), RingPoint(right, top));
    return true;
}

// Reach of QPointF's equality about a coordinate: qFuzzyCompare's relative
// 1e-12, or qFuzzyIsNull's 1e-12 beside zero, with room for rounding.
double fuzzyReach(double v)
{
    return 2e-12 * (1.0 + std::abs(v));
}

// Which rings may hold which.  Ring i lies in ring j when its first vertex
// that is not one of j's lies inside j's bounds and inside j.  That vertex is
// i's first, unless i's first is one of j's: either way i's first vertex lies
// within QPointF's fuzzy reach of j's bounds.  So only the rings whose bounds
// come that near i's first vertex are tried: a region's thousands of holes
// are not tried against each other.  Rings with coordinates that are not
// finite are tried against every ring.
class RingCandidates
{
public:
    explicit RingCandidates(const QList<QPolygonF> &rings) : m_rings(rings)
    {
        m_bounds.reserve(rings.size());
        for (const QPolygonF &ring : rings)
            m_bounds.append(ring.boundingRect());
        std::vector<RingValue> boxes;
        for (int j = 0; j < rings.size(); ++j) {
            if (rings[j].size() < 3)
                continue;
            RingBox box;
            if (ringBox(rings[j], m_bounds[j], box))
                boxes.emplace_back(box, j);
            else
                m_loose.append(j);
        }
        m_tree = Tree(boxes.begin(), boxes.end());
    }

    const QRectF &bounds(int j) const { return m_bounds[j]; }

    // Calls f(j) for every ring j other than i that ring i may lie in.
    template<typename F>
    void forEach(int i, F f) const
    {
        const QPolygonF &ring = m_rings[i];
        if (ring.isEmpty())
            return;
        const QPointF p = ring.first();
        if (!isFiniteVertex(p)) {
            for (int j = 0; j < m_rings.size(); ++j)
                if (j != i && m_rings[j].size() >= 3)
                    f(j);
            return;
        }
        const double rx = fuzzyReach(p.x()), ry = fuzzyReach(p.y());
        const RingBox near(RingPoint(p.x() - rx, p.y() - ry), RingPoint(p.x() + rx, p.y() + ry));
        m_tree.query(bgi::intersects(near), boost::make_function_output_iterator([&](const RingValue &v) {
                         if (v.second != i)
                             f(v.second);
                     }));
        for (int j : m_loose)
            if (j != i)
                f(j);
    }

private:
    using Tree = bgi::rtree<RingValue, bgi::quadratic<16>>;
    const QList<QPolygonF> &m_rings;
    QVector<QRectF> m_bounds;
    QVector<int> m_loose;
    Tree m_tree;
};
} // namespace

QVector<int> ringDepths(const QList<QPolygonF> &rings, qint64 *pairs)
{
    QVector<int> depth(rings.size(), 0);
    if (rings.size() < 2)
        return depth;
    const RingCandidates candidates(rings);
    for (int i = 0; i < rings.size(); ++i) {
        candidates.forEach(i, [&](int j) {
            if (pairs)
                ++*pairs;
            // Probe with the first vertex that is not a vertex of the other ring.
            for (const QPointF &p : rings[i]) {
                if (rings[j].contains(p))
                    continue;
                if (candidates.bounds(j).contains(p) && rings[j].containsPoint(p, Qt::OddEvenFill))
                    ++depth[i];
                break;
            }
        });
    }
    return depth;
}

qint64 ringDepthWork(const QList<QPolygonF> &rings, qint64 limit, int *ringAtLimit)
{
    qint64 work = 0;
    if (rings.size() < 2)
        return work;
    const RingCandidates candidates(rings);
    for (int i = 0; i < rings.size(); ++i) {
        candidates.forEach(i, [&](int j) { work += rings[j].size(); });
        if (work > limit) {
            if (ringAtLimit)
                *ringAtLimit = i;
            return work;
        }
    }
    return work;
}
