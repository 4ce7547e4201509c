// Orientation of closed segment chains; the simplicity test through CGAL.
#include "geometry/geometrygenerator.h"

#include "geometry/geometryutils.h"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_2_algorithms.h>

#include <QDebug>
#include <QSet>

#include <atomic>
#include <cmath>
#include <vector>

namespace {
using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;

// True when the polygon surely turns the same way at every vertex and goes
// round once in all: it is convex, so simple, as exact predicates would find
// too.  A turn too flat for the rounding of its cross product to tell, or a
// polygon that goes round more than once (a star), is left to the sweep.
bool isSurelyConvex(const std::vector<Kernel::Point_2> &polygon)
{
    const size_t n = polygon.size();
    double turning = 0;
    int sense = 0;
    for (size_t i = 0; i < n; ++i) {
        const Kernel::Point_2 &a = polygon[i], &b = polygon[(i + 1) % n], &c = polygon[(i + 2) % n];
        const double ux = b.x() - a.x(), uy = b.y() - a.y(), vx = c.x() - b.x(), vy = c.y() - b.y();
        const double t1 = ux * vy, t2 = uy * vx;
        const double cross = t1 - t2;
        // The computed sign is the exact one beyond a few roundings of the two products.
        if (!(std::abs(cross) > 1e-12 * (std::abs(t1) + std::abs(t2))))
            return false;
        const int s = cross > 0 ? 1 : -1;
        if (sense != 0 && s != sense)
            return false;
        sense = s;
        turning += std::atan2(cross, ux * vx + uy * vy);
    }
    return std::abs(std::abs(turning) - 2 * M_PI) < 1.0;
}

bool isSimplePolygon(const QVector<QPointF> &points, std::atomic<qint64> &sweeps)
{
    std::vector<Kernel::Point_2> polygon;
    polygon.reserve(size_t(points.size()));
    for (const QPointF &p : points) {
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
            return false;
        const Kernel::Point_2 q(p.x(), p.y());
        // Repeated consecutive points (arcs shorter than one sampling step
        // meeting a node) are no fault of the contour.
        if (!polygon.empty() && polygon.back() == q)
            continue;
        polygon.push_back(q);
    }
    if (polygon.size() > 1 && polygon.front() == polygon.back())
        polygon.pop_back();
    if (polygon.size() < 3)
        return false;
    // Most regions of a drawing are no circles; but a drawing of many
    // circles spends most of its search here without this.
    if (isSurelyConvex(polygon))
        return true;
    ++sweeps;
    return CGAL::is_simple_2(polygon.begin(), polygon.end(), Kernel());
}
} // namespace

SegmentList GeometryGenerator::orient(const SegmentList &chain, bool counterClockwise) const
{
    bool reversed = false;
    return orient(chain, counterClockwise, contourPointVector(chain), &reversed);
}

SegmentList GeometryGenerator::orient(const SegmentList &chain, bool counterClockwise, const QVector<QPointF> &points,
                                      bool *reversed, bool *simple) const
{
    // A copy has the chain's points: the region search makes them once.
    SegmentList copy = cloneSegments(chain);
    *reversed = false;
    if (simple)
        *simple = false;
    if (points.isEmpty())
        return copy;
    // A face boundary may pass a node twice (a node where the face touches
    // itself, a bridge); only a contour through distinct nodes must be simple.
    QSet<qint64> seen;
    bool repeats = false;
    for (const QSharedPointer<Segment> &s : chain)
        if (!repeats && seen.contains(s->node0))
            repeats = true;
        else
            seen.insert(s->node0);
    const bool simplePolygon = !repeats && isSimplePolygon(points, m_simplicitySweeps);
    if (simple)
        *simple = simplePolygon;
    if (!repeats && !simplePolygon)
        qCritical() << "Error: polygon is not simple:" << segmentListText(chain, true, QStringLiteral(", "));
    // The signed area decides the orientation even for a contour that touches
    // itself (a face boundary through a cut node or along a bridge).
    const double area = signedPolygonArea(points);
    if (area == 0.0)
        return copy;
    if ((area > 0) != counterClockwise) {
        *reversed = true;
        copy = reverseSegments(copy);
        if (!copy.isSequence())
            qCritical() << "Error: segms is not sequence";
    }
    return copy;
}

SegmentList GeometryGenerator::orientCounterClockwise(const SegmentList &chain) const
{
    return orient(chain, true);
}

SegmentList GeometryGenerator::orientClockwise(const SegmentList &chain) const
{
    return orient(chain, false);
}
