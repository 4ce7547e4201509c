// Orientation of closed segment chains; the simplicity test through CGAL.
#include "geometry/geometrygenerator.h"

#include "geometry/arcsegment.h"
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

// True when the polygon, seen from the point c, surely runs from the point
// at its least angle to the one at its largest with the angle rising at
// every point, both along the polygon and against it, over less than a
// turn, and each point of either way lies strictly beyond or strictly short
// of the other way, the same for all points of a way and the opposite for
// the other way, as exact predicates find.  Such a polygon is simple:
// between two points' rays, the two ways are straight and apart at both
// rays, so one lies beyond the other.  A thin crescent between two arcs,
// seen from the centre of one of them, is one; a polygon that is not, or
// that this cannot tell, is left to the sweep.
bool isSurelyRadialAndSimple(const std::vector<Kernel::Point_2> &polygon, const Kernel::Point_2 &c)
{
    const int n = int(polygon.size());
    const auto orientation = Kernel().orientation_2_object();
    // The angles of the points about c, unwound along the polygon.
    std::vector<double> angle(size_t(n), 0.0);
    int lo = 0, hi = 0;
    for (int i = 1; i < n; ++i) {
        const Kernel::Point_2 &a = polygon[i - 1], &b = polygon[i];
        const double ax = a.x() - c.x(), ay = a.y() - c.y(), bx = b.x() - c.x(), by = b.y() - c.y();
        angle[i] = angle[i - 1] + std::atan2(ax * by - ay * bx, ax * bx + ay * by);
        if (angle[i] < angle[lo])
            lo = i;
        if (angle[i] > angle[hi])
            hi = i;
    }
    // Back round to the first point: c lies outside (the polygon winds
    // round it no time) and the angles hold all the way round.
    const Kernel::Point_2 &a = polygon[n - 1], &b = polygon[0];
    const double ax = a.x() - c.x(), ay = a.y() - c.y(), bx = b.x() - c.x(), by = b.y() - c.y();
    const double round = angle[n - 1] + std::atan2(ax * by - ay * bx, ax * bx + ay * by);
    if (!std::isfinite(round) || !(std::abs(round) < M_PI) || !(angle[hi] - angle[lo] < 1.9 * M_PI))
        return false;
    // Both ways from lo to hi, each step turning strictly counter-clockwise
    // about c: forth along the polygon, back against it.
    std::vector<int> forth, back;
    for (int i = lo;; i = (i + 1) % n) {
        if (!forth.empty() && orientation(c, polygon[forth.back()], polygon[i]) != CGAL::LEFT_TURN)
            return false;
        forth.push_back(i);
        if (i == hi)
            break;
    }
    for (int i = lo;; i = (i + n - 1) % n) {
        if (!back.empty() && orientation(c, polygon[back.back()], polygon[i]) != CGAL::LEFT_TURN)
            return false;
        back.push_back(i);
        if (i == hi)
            break;
    }
    // Where every inner point of one way lies: 1 beyond the other way, -1
    // short of it, 0 when that is not surely the same for all.  The rounded
    // angles only find the edge of the other way whose rays hold the point.
    auto side = [&](const std::vector<int> &way, const std::vector<int> &other) {
        int sense = 0;
        size_t edge = 0;
        for (size_t i = 1; i + 1 < way.size(); ++i) {
            const Kernel::Point_2 &v = polygon[way[i]];
            while (edge + 2 < other.size() && angle[other[edge + 1]] < angle[way[i]])
                ++edge;
            const Kernel::Point_2 &q0 = polygon[other[edge]], &q1 = polygon[other[edge + 1]];
            // The edge found by the rounded angles must hold v's ray.
            if (orientation(c, q0, v) != CGAL::LEFT_TURN || orientation(c, v, q1) == CGAL::RIGHT_TURN)
                return 0;
            const CGAL::Orientation ov = orientation(q0, q1, v), oc = orientation(q0, q1, c);
            if (ov == CGAL::COLLINEAR || oc == CGAL::COLLINEAR)
                return 0;
            const int s = ov == oc ? -1 : 1;
            if (sense != 0 && s != sense)
                return 0;
            sense = s;
        }
        return sense;
    };
    const int forthSide = side(forth, back), backSide = side(back, forth);
    if (forth.size() == 2)
        return backSide != 0;
    if (back.size() == 2)
        return forthSide != 0;
    return forthSide != 0 && backSide == -forthSide;
}

bool isSimplePolygon(const QVector<QPointF> &points, const QVector<QPointF> &centres, std::atomic<qint64> &sweeps)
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
    for (const QPointF &c : centres)
        if (isFinitePoint(c) && isSurelyRadialAndSimple(polygon, Kernel::Point_2(c.x(), c.y())))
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
    // The centres of its arcs (two at most) are the points a crescent
    // between two arcs may be seen from.
    QVector<QPointF> centres;
    for (const QSharedPointer<Segment> &s : chain) {
        if (centres.size() == 2)
            break;
        if (s->type == Segment::Arc) {
            const QPointF c = static_cast<const ArcSegment &>(*s).center;
            if (!centres.contains(c))
                centres << c;
        }
    }
    const bool simplePolygon = !repeats && isSimplePolygon(points, centres, m_simplicitySweeps);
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
