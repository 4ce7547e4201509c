// Orientation of closed segment chains; the simplicity test through CGAL.
#include "geometry/geometrygenerator.h"

#include "geometry/geometryutils.h"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_2_algorithms.h>

#include <QDebug>
#include <QSet>

#include <vector>

namespace {
using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;

bool isSimplePolygon(const QVector<QPointF> &points)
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
    return CGAL::is_simple_2(polygon.begin(), polygon.end(), Kernel());
}
} // namespace

SegmentList GeometryGenerator::orient(const SegmentList &chain, bool counterClockwise) const
{
    bool reversed = false;
    return orient(chain, counterClockwise, contourPointVector(chain), &reversed);
}

SegmentList GeometryGenerator::orient(const SegmentList &chain, bool counterClockwise, const QVector<QPointF> &points,
                                      bool *reversed) const
{
    // A copy has the chain's points: the region search makes them once.
    SegmentList copy = cloneSegments(chain);
    *reversed = false;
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
    if (!repeats && !isSimplePolygon(points))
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
