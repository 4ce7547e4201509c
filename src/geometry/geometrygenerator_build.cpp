// Building the segment graph from shapes: node merging, splitting at nodes and
// crossings, duplicate removal and the final merge pass.
#include "geometry/geometrygenerator.h"

#include "geometry/arcsegment.h"
#include "geometry/geometryutils.h"
#include "geometry/graphbuildstate.h"
#include "geometry/linesegment.h"
#include "geometry/polarpoint.h"
#include "geometry/shapeintersections.h"
#include "geometry/thinplaces.h"

#include <QDebug>

#include <algorithm>
#include <cmath>

namespace {
// Splitting recurses through the node search; beyond this depth a drawing is
// taken as it is rather than risking the thread's stack.
constexpr int kMaxSplitDepth = 1000;



QPointF arcPoint(const QPointF &center, double radius, double angle)
{
    return center + PolarPoint(radius, angle).toPoint();
}

QPointF arcMiddle(const QPointF &center, double radius, double angle0, double angle1, bool ccw)
{
    const ArcSegment arc(0, 1, center, radius, angle0, angle1, ccw);
    return arcPoint(center, radius, arc.midAngle());
}
} // namespace

// Gives the generator a build state for the duration of one public call, unless
// one is already running.
class GeometryGenerator::BuildScope
{
public:
    explicit BuildScope(GeometryGenerator *generator) : m_generator(generator), m_owner(!generator->m_build)
    {
        if (m_owner) {
            m_generator->m_build.reset(new GraphBuildState(m_generator));
            m_generator->m_build->load();
        }
    }
    ~BuildScope()
    {
        if (m_owner) {
            m_generator->m_build->store();
            m_generator->m_build.reset();
        }
    }

private:
    GeometryGenerator *m_generator;
    bool m_owner;
};

void GeometryGenerator::setShapes(const JsShapePtrList &shapes, double tolerance, bool mergeNodesOnly)
{
    walkSide = -1;
    branchCache.clear();
    thinPlaces.clear();
    nodes.clear();
    segments.clear();
    freeSegments.clear();
    subdomains.clear();

    for (const QSharedPointer<JsShape> &shape : shapes) {
        if (!shape)
            continue;
        if (shape->type() == JsShape::Line) {
            const QPointF p1 = shape->p1(), p2 = shape->p2();
            if (!isFinitePoint(p1) || !isFinitePoint(p2)) {
                qCritical() << "Error: line point is not finite";
                continue;
            }
            const qint64 first = nodes.size();
            nodes.append(GeometryNode(p1));
            nodes.append(GeometryNode(p2));
            segments.append(QSharedPointer<Segment>(new LineSegment(first, first + 1)));
        } else if (shape->type() == JsShape::Arc) {
            const JsArc *arc = dynamic_cast<const JsArc *>(shape.data());
            if (arc)
                addArc(arc->angle1(), arc->angle2(), arc->radius(), arc->center());
        }
    }

    if (!std::isfinite(tolerance))
        qCritical() << "Error: tolerance is not finite, the automatic one is used";
    if (!std::isfinite(tolerance) || std::abs(tolerance) <= 9e-8) {
        double left = 0, right = 0, bottom = 0, top = 0;
        for (const GeometryNode &n : qAsConst(nodes)) {
            if (n.removed)
                continue;
            left = std::min(left, n.point.x());
            right = std::max(right, n.point.x());
            bottom = std::min(bottom, n.point.y());
            top = std::max(top, n.point.y());
        }
        const double width = right - left, height = top - bottom;
        this->tolerance = width == 0 && height == 0 ? 0.0 : 1e-5 * std::max(width, height);
    } else {
        this->tolerance = std::abs(tolerance);
    }

    const QList<GeometryNode> rawNodes = nodes;
    const SegmentList rawSegments = segments;
    thinPlaces = findThinPlaces(rawNodes, rawSegments, this->tolerance);
    // The grids are sized for the raw graph; the working graph starts empty.
    m_build.reset(new GraphBuildState(this));
    m_build->configure();
    nodes.clear();
    segments.clear();

    for (const QSharedPointer<Segment> &s : rawSegments) {
        const GeometryNode &a = rawNodes.at(int(s->node0));
        const GeometryNode &b = rawNodes.at(int(s->node1));
        if (s->type == Segment::Line) {
            insertLineImpl(a, b, mergeNodesOnly, 0);
        } else if (s->type == Segment::Arc) {
            const ArcSegment &arc = static_cast<const ArcSegment &>(*s);
            insertArcImpl(a, b, arc.center, arc.radius, arc.angle0, arc.angle1, arc.ccw, mergeNodesOnly, 0);
        }
    }
    if (!mergeNodesOnly)
        mergeSegmentsImpl();
    m_build->store();
    m_build.reset();
}

void GeometryGenerator::addArc(double angle0, double angle1, double radius, const QPointF &center)
{
    if (std::isnan(angle0)) {
        qCritical() << "Error: degAngle0 is Nan";
        return;
    }
    if (std::isnan(angle1)) {
        qCritical() << "Error: degAngle1 is Nan";
        return;
    }
    if (std::isnan(radius)) {
        qCritical() << "Error: radius is Nan";
        return;
    }
    if (!std::isfinite(angle0) || !std::isfinite(angle1) || !std::isfinite(radius) || !isFinitePoint(center)) {
        qCritical() << "Error: arc is not finite";
        return;
    }
    if (qFuzzyCompare(angle0, angle1)) {
        qCritical() << "Error: degAngle0 == degAngle1";
        return;
    }
    if (radius < 0) {
        // The same circle described from the opposite side.
        radius = -radius;
        angle0 += 180.0;
        angle1 += 180.0;
    }
    // At most one turn, however large the raw angles are.
    const double span = counterClockwiseSpan(angle0, angle1);
    if (span <= 0) {
        qCritical() << "Error: degAngle0 == degAngle1";
        return;
    }
    int n = 1;
    double step = span;
    if (maxArcSpan > 0 && std::isfinite(maxArcSpan)) {
        while (step > maxArcSpan && std::abs(step - maxArcSpan) > kFuzzyZero && n < 100000) {
            ++n;
            step = span / n;
        }
    }
    for (int j = 0; j < n; ++j) {
        const double s = normalizeAngle(angle0 + j * step);
        const double e = normalizeAngle(angle0 + (j + 1) * step);
        const qint64 first = nodes.size();
        nodes.append(GeometryNode(arcPoint(center, radius, s)));
        nodes.append(GeometryNode(arcPoint(center, radius, e)));
        segments.append(QSharedPointer<Segment>(new ArcSegment(first, first + 1, center, radius, s, e, true)));
    }
}

qint64 GeometryGenerator::findOrAddNodeImpl(const GeometryNode &node, bool mergeNodesOnly, int depth)
{
    const QPointF p = node.point;
    const double reach = 2 * tolerance * (1 + 1e-9);
    qint64 index = -1;
    // The lowest matching index, as an in-order scan would find it.
    for (int k : m_build->nodesIn(p.x() - reach, p.y() - reach, p.x() + reach, p.y() + reach)) {
        const GeometryNode &candidate = nodes.at(k);
        if (!candidate.removed && isSameNode(node, candidate)) {
            index = k;
            break;
        }
    }
    if (index < 0) {
        index = nodes.size();
        nodes.append(node);
        m_build->addNode(index);
    }
    if (mergeNodesOnly)
        return index;
    if (depth > kMaxSplitDepth) {
        qCritical() << "Error: splitting stopped at" << pointToString(p) << "(nesting too deep)";
        return index;
    }

    QVector<int> removed;
    QList<QSharedPointer<Segment>> parts;
    for (int id : m_build->segmentsNear(p.x(), p.y(), p.x(), p.y())) {
        const QSharedPointer<Segment> &s = m_build->at(id);
        if (s->node0 == index || s->node1 == index)
            continue;
        if (s->type == Segment::Line) {
            if (!isPointOnLine(node, static_cast<const LineSegment &>(*s)))
                continue;
            removed.append(id);
            parts << QSharedPointer<Segment>(new LineSegment(s->node0, index))
                  << QSharedPointer<Segment>(new LineSegment(index, s->node1));
        } else if (s->type == Segment::Arc) {
            const ArcSegment &arc = static_cast<const ArcSegment &>(*s);
            if (!isPointOnArc(node, arc))
                continue;
            const double h = directionAngle(arc.center, p);
            removed.append(id);
            parts << QSharedPointer<Segment>(
                new ArcSegment(arc.node0, index, arc.center, arc.radius, arc.angle0, h, arc.ccw))
                  << QSharedPointer<Segment>(
                         new ArcSegment(index, arc.node1, arc.center, arc.radius, h, arc.angle1, arc.ccw));
        }
    }
    for (int id : qAsConst(removed))
        m_build->remove(id);
    for (const QSharedPointer<Segment> &part : qAsConst(parts)) {
        const GeometryNode a = nodes.at(int(part->node0));
        const GeometryNode b = nodes.at(int(part->node1));
        if (part->type == Segment::Line) {
            insertLineImpl(a, b, false, depth + 1);
        } else {
            const ArcSegment &arc = static_cast<const ArcSegment &>(*part);
            insertArcImpl(a, b, arc.center, arc.radius, arc.angle0, arc.angle1, arc.ccw, false, depth + 1);
        }
    }
    return index;
}

bool GeometryGenerator::insertLineImpl(const GeometryNode &a, const GeometryNode &b, bool mergeNodesOnly, int depth)
{
    if (!isFinitePoint(a.point) || !isFinitePoint(b.point))
        return false;
    if (pointDistance(a.point, b.point) < 2 * tolerance || a.point == b.point) {
        qWarning() << "Ingore empty line by (node0 == node1) at" << pointToString(a.point) << pointToString(b.point);
        return false;
    }
    const qint64 i0 = findOrAddNodeImpl(a, mergeNodesOnly, depth + 1);
    const qint64 i1 = findOrAddNodeImpl(b, mergeNodesOnly, depth + 1);
    if (i0 == i1) {
        qWarning() << "Ingore empty line by (node0 == node1) at" << pointToString(a.point) << pointToString(b.point);
        return false;
    }
    for (int id : m_build->segmentsAt(i0)) {
        const Segment &s = *m_build->at(id);
        if (s.type == Segment::Line && ((s.node0 == i0 && s.node1 == i1) || (s.node0 == i1 && s.node1 == i0)))
            return false;
    }
    const QSharedPointer<Segment> line(new LineSegment(i0, i1));
    const QPointF p0 = nodes.at(int(i0)).point, p1 = nodes.at(int(i1)).point;
    const double t = tolerance;
    const double left = std::min(p0.x(), p1.x()) - t, right = std::max(p0.x(), p1.x()) + t;
    const double bottom = std::min(p0.y(), p1.y()) - t, top = std::max(p0.y(), p1.y()) + t;

    if (!mergeNodesOnly && depth <= kMaxSplitDepth) {
        for (int k : m_build->nodesIn(left, bottom, right, top)) {
            if (k == i0 || k == i1 || nodes.at(k).removed)
                continue;
            if (isPointOnLine(nodes.at(k), static_cast<const LineSegment &>(*line))) {
                const GeometryNode n0 = nodes.at(int(i0)), nk = nodes.at(k), n1 = nodes.at(int(i1));
                insertLineImpl(n0, nk, false, depth + 1);
                insertLineImpl(nk, n1, false, depth + 1);
                return false;
            }
        }
    }
    const int lineId = m_build->append(line);

    if (!mergeNodesOnly && depth <= kMaxSplitDepth) {
        const JsLine shape(p0, p1);
        QList<QPointF> points;
        for (int id : m_build->segmentsNear(left, bottom, right, top)) {
            if (id == lineId)
                continue;
            const Segment &other = *m_build->at(id);
            if (other.type == Segment::Line)
                points << intersectLines(shape, JsLine(nodePoint(other.node0), nodePoint(other.node1)), t);
            else if (other.type == Segment::Arc)
                points << intersectLineArc(shape, JsArc(static_cast<const ArcSegment &>(other)), t);
        }
        for (const QPointF &point : qAsConst(points))
            findOrAddNodeImpl(GeometryNode(point), false, depth + 1);
    }
    return true;
}

bool GeometryGenerator::insertArcImpl(const GeometryNode &a, const GeometryNode &b, const QPointF &center,
                                      double radius, double angle0, double angle1, bool ccw, bool mergeNodesOnly,
                                      int depth)
{
    if (!isFinitePoint(a.point) || !isFinitePoint(b.point) || !isFinitePoint(center) || !std::isfinite(radius))
        return false;
    if (pointDistance(a.point, b.point) < 2 * tolerance || a.point == b.point) {
        qWarning() << "Ignore empty arc by (node0 == node1)";
        return false;
    }
    if (std::abs(angle1 - angle0) < kFuzzyZero) {
        qWarning() << "Ignore empty arc by (angle1 == angle0)";
        return false;
    }
    const qint64 i0 = findOrAddNodeImpl(a, mergeNodesOnly, depth + 1);
    const qint64 i1 = findOrAddNodeImpl(b, mergeNodesOnly, depth + 1);
    if (i0 == i1) {
        qWarning() << "Ignore empty arc by (node0 == node1)";
        return false;
    }
    // An arc between the same nodes through (nearly) the same middle point is a
    // duplicate; one bulging to the other side of the chord is not.
    const QPointF middle = arcMiddle(center, radius, angle0, angle1, ccw);
    for (int id : m_build->segmentsAt(i0)) {
        const Segment &s = *m_build->at(id);
        if (s.type != Segment::Arc || !((s.node0 == i0 && s.node1 == i1) || (s.node0 == i1 && s.node1 == i0)))
            continue;
        const ArcSegment &other = static_cast<const ArcSegment &>(s);
        const QPointF otherMiddle = arcPoint(other.center, other.radius, other.midAngle());
        if (pointDistance(middle, otherMiddle) <= std::max(2 * tolerance, 1e-6))
            return false;
    }

    const QPointF p0 = nodes.at(int(i0)).point, p1 = nodes.at(int(i1)).point;
    const QPointF m = (p0 + p1) / 2;
    const double toMiddle = pointDistance(m, center);
    const QPointF q = toMiddle > kFuzzyZero * 1e-3 ? center + (m - center) * (radius / toMiddle) : middle;
    const double cross = (p0.x() - p1.x()) * (q.y() - p1.y()) - (q.x() - p1.x()) * (p0.y() - p1.y());
    if (std::abs(cross) <= 1e-7)
        return insertLineImpl(a, b, mergeNodesOnly, depth + 1);
    const JsArc fit(p0, q, p1);
    if (fit.isNull())
        return insertLineImpl(a, b, mergeNodesOnly, depth + 1);
    const QSharedPointer<Segment> arc(new ArcSegment(i0, i1, fit.center(), fit.radius(),
                                                     directionAngle(fit.center(), p0),
                                                     directionAngle(fit.center(), p1), ccw));
    const QRectF box = static_cast<const ArcSegment &>(*arc).boundingRect();
    const double reach = 2 * tolerance;
    const double left = box.left() - reach, right = box.right() + reach;
    const double bottom = box.top() - reach, top = box.bottom() + reach;

    if (!mergeNodesOnly && depth <= kMaxSplitDepth) {
        for (int k : m_build->nodesIn(left, bottom, right, top)) {
            if (k == i0 || k == i1 || nodes.at(k).removed)
                continue;
            if (isPointOnArc(nodes.at(k), static_cast<const ArcSegment &>(*arc))) {
                const double h = directionAngle(center, nodes.at(k).point);
                const GeometryNode n0 = nodes.at(int(i0)), nk = nodes.at(k), n1 = nodes.at(int(i1));
                insertArcImpl(n0, nk, center, radius, angle0, h, ccw, false, depth + 1);
                insertArcImpl(nk, n1, center, radius, h, angle1, ccw, false, depth + 1);
                return false;
            }
        }
    }
    const int arcId = m_build->append(arc);

    if (!mergeNodesOnly && depth <= kMaxSplitDepth) {
        const JsArc shape(static_cast<const ArcSegment &>(*arc));
        QList<QPointF> points;
        for (int id : m_build->segmentsNear(left, bottom, right, top)) {
            if (id == arcId)
                continue;
            const Segment &other = *m_build->at(id);
            if (other.type == Segment::Line)
                points << intersectLineArc(JsLine(nodePoint(other.node0), nodePoint(other.node1)), shape, tolerance);
            else if (other.type == Segment::Arc)
                points << intersectArcs(JsArc(static_cast<const ArcSegment &>(other)), shape, tolerance);
        }
        for (const QPointF &point : qAsConst(points))
            findOrAddNodeImpl(GeometryNode(point), false, depth + 1);
    }
    return true;
}

void GeometryGenerator::mergeSegmentsImpl()
{
    QVector<qint64> marked;
    const int count = nodes.size();
    for (int k = 0; k < count; ++k) {
        if (nodes.at(k).removed)
            continue;
        const QVector<int> at = m_build->segmentsAt(k);
        if (at.size() != 2)
            continue;
        const QSharedPointer<Segment> L = m_build->at(at[0]);
        const QSharedPointer<Segment> J = m_build->at(at[1]);
        if (L->type != J->type)
            continue;
        if (L->node0 != k)
            L->reverse();
        if (J->node0 != k)
            J->reverse();
        if (L->node1 == J->node1)
            continue;
        if (L->type == Segment::Line) {
            const QLineF l(nodePoint(L->node0), nodePoint(L->node1));
            const QLineF j(nodePoint(J->node0), nodePoint(J->node1));
            const double angle = normalizeAngle(l.angleTo(j));
            if (std::abs(std::abs(angle) - 180.0) > kFuzzyZero)
                continue;
            const qint64 old0 = L->node0, old1 = L->node1;
            L->node0 = J->node1;
            m_build->remove(at[1]);
            m_build->relink(at[0], old0, old1);
            marked.append(k);
            continue;
        }
        if (L->type != Segment::Arc)
            continue;
        ArcSegment &l = static_cast<ArcSegment &>(*L);
        ArcSegment &j = static_cast<ArcSegment &>(*J);
        if (std::abs(l.center.x() - j.center.x()) > kFuzzyZero || std::abs(l.center.y() - j.center.y()) > kFuzzyZero
            || std::abs(l.radius - j.radius) > kFuzzyZero)
            continue;
        // Continuing arcs leave the node in opposite senses.
        if (l.ccw == j.ccw)
            continue;
        const double sigma = std::abs(l.spanAngle()) + std::abs(j.spanAngle());
        if (sigma < maxMergedArcSpan || qFuzzyCompare(sigma, maxMergedArcSpan)) {
            if (j.angle1 > l.angle1) {
                const qint64 old0 = j.node0, old1 = j.node1;
                j.node0 = l.node1;
                j.angle0 = l.angle1;
                m_build->remove(at[0]);
                m_build->relink(at[1], old0, old1);
            } else {
                const qint64 old0 = l.node0, old1 = l.node1;
                l.node0 = j.node1;
                l.angle0 = j.angle1;
                m_build->remove(at[1]);
                m_build->relink(at[0], old0, old1);
            }
            marked.append(k);
            continue;
        }
        const double h = sigma / 2;
        if (h == std::abs(l.spanAngle()))
            continue;
        const double v = normalizeAngle(l.ccw ? l.angle1 - h : l.angle1 + h);
        l.angle0 = v;
        j.angle0 = v;
        nodes[k] = GeometryNode(arcPoint(l.center, l.radius, v));
    }
    for (qint64 k : qAsConst(marked))
        nodes[int(k)].removed = true;
}
