// Building the segment graph from shapes: node merging, splitting at nodes and
// crossings, duplicate removal and the final merge pass.
#include "geometry/geometrygenerator.h"

#include "geometry/arcsegment.h"
#include "geometry/geometryutils.h"
#include "geometry/graphbuildstate.h"
#include "geometry/linesegment.h"
#include "geometry/overlapmerge.h"
#include "geometry/polarpoint.h"
#include "geometry/shapeintersections.h"
#include "geometry/thinplaces.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace {
// Splitting recurses through the node search; a drawing that nests deeper is
// refused rather than risking the thread's stack.
constexpr int kMaxSplitDepth = 1000;
// Every node splits a segment once, so a drawing of n nodes and s segments
// splits into no more than about n x s pieces; beyond this multiple of that
// (and at least kMinPieceLimit) lines or arcs lie so nearly upon each other
// that every split makes new nodes, and the drawing is refused.
constexpr qint64 kPiecesPerNodeAndSegment = 4;
constexpr qint64 kMinPieceLimit = 10000;
// The cancel check is asked once per this many steps of the build.
constexpr int kStepsPerCancelCheck = 64;

// Counter-clockwise sweep from one direction to another, in [0, 360).
double sweep(double from, double to)
{
    double s = std::fmod(to - from, 360.0);
    if (s < 0)
        s += 360.0;
    return s >= 360.0 ? 0.0 : s;
}

// Position of a point along an arc from its start, in the arc's own sense, as
// a fraction of the arc: in (0, 1) for a point between the two ends.
double positionOnArc(const ArcSegment &arc, const QPointF &point)
{
    const double h = directionAngle(arc.center, point);
    const double span = arc.ccw ? sweep(arc.angle0, arc.angle1) : sweep(arc.angle1, arc.angle0);
    if (!(span > 0))
        return -1;
    return (arc.ccw ? sweep(arc.angle0, h) : sweep(h, arc.angle0)) / span;
}

// Position of a point along a line from p0 to p1, as a fraction of the line.
double positionOnLine(const QPointF &p0, const QPointF &p1, const QPointF &point)
{
    const QPointF d = p1 - p0;
    const double length2 = d.x() * d.x() + d.y() * d.y();
    if (!(length2 > 0))
        return -1;
    const QPointF v = point - p0;
    return (v.x() * d.x() + v.y() * d.y()) / length2;
}

bool isInside(double position)
{
    return position > 0 && position < 1;
}

// Sorts the nodes found on a segment by their position along it; gives the
// nodes its pieces leave alone: those the segment left alone and these.
QVector<int> sortSplitNodes(QVector<QPair<double, int>> &found, const QVector<int> &met)
{
    std::sort(found.begin(), found.end());
    QVector<int> all = met;
    for (const QPair<double, int> &f : qAsConst(found))
        all.append(f.second);
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    return all;
}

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
    m_cancelled = false;
    m_stopped = false;
    m_stepsToCheck = 0;
    m_pieces = 0;
    m_candidates = 0;
    m_crossingChecks = 0;
    m_emptyArcsByEnds = 0;
    m_emptyArcsByAngles = 0;
    m_claimed.clear();
    m_loneNodes.clear();
    refusal.clear();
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

    QList<GeometryNode> rawNodes = nodes;
    SegmentList rawSegments = segments;
    m_pieceLimit = maxPieces > 0
        ? maxPieces
        : std::max(kMinPieceLimit, kPiecesPerNodeAndSegment * rawNodes.size() * qint64(rawSegments.size()));
    qint64 examined = 0;
    thinPlaces = findThinPlaces(rawNodes, rawSegments, this->tolerance, &examined, [this] { return stopping(); });
    m_candidates += examined;
    // Shapes drawn along one another are inserted as the pieces between their
    // ends, each stretch once.
    if (!mergeNodesOnly && !m_stopped)
        mergeOverlaps(rawNodes, rawSegments, this->tolerance);
    // The grids are sized for the raw graph; the working graph starts empty.
    m_build.reset(new GraphBuildState(this));
    m_build->configure();
    nodes.clear();
    segments.clear();

    for (const QSharedPointer<Segment> &s : rawSegments) {
        if (stopping())
            break;
        const GeometryNode &a = rawNodes.at(int(s->node0));
        const GeometryNode &b = rawNodes.at(int(s->node1));
        if (s->type == Segment::Line) {
            insertLineImpl(a, b, mergeNodesOnly, 0, {});
        } else if (s->type == Segment::Arc) {
            const ArcSegment &arc = static_cast<const ArcSegment &>(*s);
            insertArcImpl(a, b, arc.center, arc.radius, arc.angle0, arc.angle1, arc.ccw, mergeNodesOnly, 0, {});
        }
        splitAtCrossings();
    }
    m_crossings.clear();
    m_claimed.clear();
    m_loneNodes.clear();
    if (!mergeNodesOnly && !m_stopped)
        mergeSegmentsImpl();
    m_build->store();
    m_build.reset();
    logEmptyArcs();
    if (m_stopped) {
        // A refused or cancelled drawing leaves no graph.
        nodes.clear();
        segments.clear();
        thinPlaces.clear();
    }
}

void GeometryGenerator::logEmptyArcs() const
{
    auto log = [](const char *text, int count) {
        if (count == 1)
            qWarning().noquote() << text;
        else if (count > 1)
            qWarning().noquote() << QStringLiteral("%1, %2 arcs").arg(QLatin1String(text)).arg(count);
    };
    log("Ignore empty arc by (node0 == node1)", m_emptyArcsByEnds);
    log("Ignore empty arc by (angle1 == angle0)", m_emptyArcsByAngles);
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

bool GeometryGenerator::stopping(int steps)
{
    if (m_stopped)
        return true;
    if (m_cancelCheck && (m_stepsToCheck -= steps) <= 0) {
        m_stepsToCheck = kStepsPerCancelCheck;
        if (m_cancelCheck()) {
            m_cancelled = true;
            m_stopped = true;
        }
    }
    return m_stopped;
}

void GeometryGenerator::refuse(const QString &why)
{
    if (m_stopped)
        return;
    m_stopped = true;
    refusal = why;
    qCritical().noquote() << "Error:" << why;
}

bool GeometryGenerator::spendPiece(const QPointF &where)
{
    if (stopping())
        return false;
    if (++m_pieces <= m_pieceLimit)
        return true;
    refuse(QCoreApplication::translate("GeometryGenerator",
                                       "The lines and arcs near %1 lie so nearly upon each other that they split "
                                       "into more than %2 pieces; the drawing is not used.")
               .arg(pointToString(where))
               .arg(m_pieceLimit));
    return false;
}

qint64 GeometryGenerator::findNode(const GeometryNode &node) const
{
    const QPointF p = node.point;
    const double reach = 2 * tolerance * (1 + 1e-9);
    // The lowest matching index, as an in-order scan would find it.
    const QVector<int> near = m_build->nodesIn(p.x() - reach, p.y() - reach, p.x() + reach, p.y() + reach);
    m_candidates += near.size();
    for (int k : near) {
        const GeometryNode &candidate = nodes.at(k);
        if (!candidate.removed && isSameNode(node, candidate))
            return k;
    }
    return -1;
}

qint64 GeometryGenerator::findOrAddNodeImpl(const GeometryNode &node, bool mergeNodesOnly, int depth)
{
    const QPointF p = node.point;
    qint64 index = findNode(node);
    const bool added = index < 0;
    if (added) {
        index = nodes.size();
        nodes.append(node);
        m_build->addNode(index);
    }
    // A node met again at its very point splits nothing more: every segment
    // through it was split there when the node or the segment came.
    if (mergeNodesOnly || (!added && nodes.at(int(index)).point == p) || stopping())
        return index;
    if (depth > kMaxSplitDepth) {
        refuse(QCoreApplication::translate("GeometryGenerator",
                                           "Splitting the lines and arcs near %1 nests too deeply; the drawing is "
                                           "not used.")
                   .arg(pointToString(p)));
        return index;
    }

    // Every segment through the point, between its ends, is split there; a
    // segment whose end lies within the tolerance of the point is left whole.
    QVector<int> removed;
    QList<QSharedPointer<Segment>> parts;
    const QVector<int> near = m_build->segmentsThrough(p);
    m_candidates += near.size();
    for (int id : near) {
        const QSharedPointer<Segment> &s = m_build->at(id);
        if (s->node0 == index || s->node1 == index)
            continue;
        if (s->type == Segment::Line) {
            if (!isPointOnLine(node, static_cast<const LineSegment &>(*s))
                || !isInside(positionOnLine(nodePoint(s->node0), nodePoint(s->node1), p)))
                continue;
            removed.append(id);
            parts << QSharedPointer<Segment>(new LineSegment(s->node0, index))
                  << QSharedPointer<Segment>(new LineSegment(index, s->node1));
        } else if (s->type == Segment::Arc) {
            const ArcSegment &arc = static_cast<const ArcSegment &>(*s);
            if (!isPointOnArc(node, arc) || !isInside(positionOnArc(arc, p)))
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
        if (!spendPiece(p))
            break;
        const GeometryNode a = nodes.at(int(part->node0));
        const GeometryNode b = nodes.at(int(part->node1));
        if (part->type == Segment::Line) {
            insertLineImpl(a, b, false, depth + 1, {});
        } else {
            const ArcSegment &arc = static_cast<const ArcSegment &>(*part);
            insertArcImpl(a, b, arc.center, arc.radius, arc.angle0, arc.angle1, arc.ccw, false, depth + 1, {});
        }
    }
    return index;
}

void GeometryGenerator::splitAtCrossings()
{
    // Each batch of crossings is made nodes after the insertion that found
    // them has ended, so that splitting does not nest through the crossings
    // it makes.  Many crossings of one new segment fall onto one node (where
    // many segments meet); the node splits once per batch.  All the batch's
    // nodes are made first, and then every segment through them is split at
    // all of its own at once: a long segment crossed many times is cut into
    // its pieces in one pass, not cut again and again as it would be one
    // crossing at a time.
    struct Cut
    {
        double position;
        qint64 node;
        QPointF point;
        bool operator<(const Cut &o) const { return position < o.position || (position == o.position && node < o.node); }
    };
    while (!m_crossings.isEmpty() && !stopping()) {
        const QList<QPointF> points = std::move(m_crossings);
        m_crossings.clear();
        m_claimed.clear();
        QSet<qint64> done;
        QVector<QPair<qint64, QPointF>> splitters;
        for (const QPointF &point : points) {
            if (stopping())
                return;
            const GeometryNode node(point);
            qint64 index = findNode(node);
            if (index >= 0 && done.contains(index))
                continue;
            const bool added = index < 0;
            if (added) {
                index = nodes.size();
                nodes.append(node);
                m_build->addNode(index);
            }
            done.insert(index);
            // A node met again at its very point splits nothing more.
            if (added || nodes.at(int(index)).point != point)
                splitters.append(qMakePair(index, point));
        }
        std::map<int, QVector<Cut>> cuts;
        for (const QPair<qint64, QPointF> &splitter : qAsConst(splitters)) {
            const qint64 index = splitter.first;
            const QPointF p = splitter.second;
            const GeometryNode node(p);
            const QVector<int> near = m_build->segmentsThrough(p);
            m_candidates += near.size();
            for (int id : near) {
                const Segment &s = *m_build->at(id);
                if (s.node0 == index || s.node1 == index)
                    continue;
                double position = -1;
                if (s.type == Segment::Line) {
                    if (isPointOnLine(node, static_cast<const LineSegment &>(s)))
                        position = positionOnLine(nodePoint(s.node0), nodePoint(s.node1), p);
                } else if (s.type == Segment::Arc) {
                    const ArcSegment &arc = static_cast<const ArcSegment &>(s);
                    if (isPointOnArc(node, arc))
                        position = positionOnArc(arc, p);
                }
                if (isInside(position))
                    cuts[id].append(Cut{position, index, p});
            }
        }
        for (auto &entry : cuts) {
            const QSharedPointer<Segment> s = m_build->at(entry.first);
            QVector<Cut> &at = entry.second;
            std::sort(at.begin(), at.end());
            m_build->remove(entry.first);
            qint64 from = s->node0;
            QPointF fromPoint = nodePoint(s->node0);
            at.append(Cut{1.0, s->node1, nodePoint(s->node1)});
            for (int i = 0; i < at.size(); ++i) {
                const Cut &cut = at[i];
                if (cut.node == from)
                    continue;
                if (!spendPiece(cut.point))
                    return;
                const GeometryNode a = nodes.at(int(from)), b = nodes.at(int(cut.node));
                if (s->type == Segment::Line) {
                    insertLineImpl(a, b, false, 1, {});
                } else {
                    const ArcSegment &arc = static_cast<const ArcSegment &>(*s);
                    const double h0 = i == 0 ? arc.angle0 : directionAngle(arc.center, fromPoint);
                    const double h1 = i == at.size() - 1 ? arc.angle1 : directionAngle(arc.center, cut.point);
                    insertArcImpl(a, b, arc.center, arc.radius, h0, h1, arc.ccw, false, 1, {});
                }
                from = cut.node;
                fromPoint = cut.point;
            }
        }
    }
}

bool GeometryGenerator::insertLineImpl(const GeometryNode &a, const GeometryNode &b, bool mergeNodesOnly, int depth,
                                       const QVector<int> &met)
{
    if (!isFinitePoint(a.point) || !isFinitePoint(b.point))
        return false;
    if (pointDistance(a.point, b.point) < 2 * tolerance || a.point == b.point) {
        qWarning() << "Ingore empty line by (node0 == node1) at" << pointToString(a.point) << pointToString(b.point);
        return false;
    }
    if (stopping())
        return false;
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
    if (stopping())
        return false;
    const QSharedPointer<Segment> line(new LineSegment(i0, i1));
    const QPointF p0 = nodes.at(int(i0)).point, p1 = nodes.at(int(i1)).point;
    const double t = tolerance;

    if (!mergeNodesOnly) {
        // Split at every node on the line at once, in order along it; each
        // piece leaves the nodes already split at alone.
        QVector<QPair<double, int>> found;
        const QVector<int> near = m_build->nodesAlong(*line, t);
        m_candidates += near.size();
        for (int k : near) {
            if (k == i0 || k == i1 || nodes.at(k).removed || std::binary_search(met.begin(), met.end(), k))
                continue;
            const double position = positionOnLine(p0, p1, nodes.at(k).point);
            if (isInside(position) && isPointOnLine(nodes.at(k), static_cast<const LineSegment &>(*line)))
                found.append(qMakePair(position, k));
        }
        if (!found.isEmpty()) {
            const QVector<int> pieceMet = sortSplitNodes(found, met);
            qint64 from = i0;
            found.append(qMakePair(1.0, int(i1)));
            for (const QPair<double, int> &f : qAsConst(found)) {
                if (!spendPiece(nodes.at(f.second).point))
                    return false;
                const GeometryNode n0 = nodes.at(int(from)), n1 = nodes.at(f.second);
                insertLineImpl(n0, n1, false, depth + 1, pieceMet);
                from = f.second;
            }
            return false;
        }
    }
    const int lineId = m_build->append(line);

    if (!mergeNodesOnly) {
        const JsLine shape(p0, p1);
        QList<QPointF> points;
        const QVector<int> near = m_build->segmentsAlong(*line, t);
        m_candidates += near.size();
        for (int id : near) {
            if (id == lineId)
                continue;
            const Segment &other = *m_build->at(id);
            if (other.type == Segment::Line) {
                ++m_crossingChecks;
                points << intersectLines(shape, JsLine(nodePoint(other.node0), nodePoint(other.node1)), t);
            } else if (other.type == Segment::Arc) {
                ++m_crossingChecks;
                points << intersectLineArc(shape, JsArc(static_cast<const ArcSegment &>(other)), t);
            }
        }
        m_crossings << points;
    }
    return true;
}

bool GeometryGenerator::insertArcImpl(const GeometryNode &a, const GeometryNode &b, const QPointF &center,
                                      double radius, double angle0, double angle1, bool ccw, bool mergeNodesOnly,
                                      int depth, const QVector<int> &met)
{
    if (!isFinitePoint(a.point) || !isFinitePoint(b.point) || !isFinitePoint(center) || !std::isfinite(radius))
        return false;
    if (pointDistance(a.point, b.point) < 2 * tolerance || a.point == b.point) {
        ++m_emptyArcsByEnds;
        return false;
    }
    if (std::abs(angle1 - angle0) < kFuzzyZero) {
        ++m_emptyArcsByAngles;
        return false;
    }
    if (stopping())
        return false;
    const qint64 i0 = findOrAddNodeImpl(a, mergeNodesOnly, depth + 1);
    const qint64 i1 = findOrAddNodeImpl(b, mergeNodesOnly, depth + 1);
    if (i0 == i1) {
        ++m_emptyArcsByEnds;
        return false;
    }
    if (stopping())
        return false;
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
        return insertLineImpl(a, b, mergeNodesOnly, depth + 1, met);
    const JsArc fit(p0, q, p1);
    if (fit.isNull())
        return insertLineImpl(a, b, mergeNodesOnly, depth + 1, met);
    // The arc runs from p0 through q to p1; where that goes against its sense
    // (pieces of pieces may have their centre on the other side), it is the
    // same arc from p1 to p0 in its sense.
    const double fit0 = directionAngle(fit.center(), p0), fit1 = directionAngle(fit.center(), p1);
    QSharedPointer<Segment> arc(new ArcSegment(i0, i1, fit.center(), fit.radius(), fit0, fit1, ccw));
    if (!isInside(positionOnArc(static_cast<const ArcSegment &>(*arc), q)))
        arc.reset(new ArcSegment(i1, i0, fit.center(), fit.radius(), fit1, fit0, ccw));
    const ArcSegment &fitted = static_cast<const ArcSegment &>(*arc);
    const double reach = 2 * tolerance;

    if (!mergeNodesOnly) {
        // Split at every node on the arc at once, in order along it; each
        // piece leaves the nodes already split at alone.
        QVector<QPair<double, int>> found;
        const QVector<int> near = m_build->nodesAlong(fitted, reach);
        m_candidates += near.size();
        for (int k : near) {
            if (k == i0 || k == i1 || nodes.at(k).removed || std::binary_search(met.begin(), met.end(), k))
                continue;
            const double position = positionOnArc(fitted, nodes.at(k).point);
            if (isInside(position) && isPointOnArc(nodes.at(k), fitted))
                found.append(qMakePair(position, k));
        }
        if (!found.isEmpty()) {
            const QVector<int> pieceMet = sortSplitNodes(found, met);
            qint64 from = fitted.node0;
            found.append(qMakePair(1.0, int(fitted.node1)));
            for (const QPair<double, int> &f : qAsConst(found)) {
                const GeometryNode n0 = nodes.at(int(from)), nk = nodes.at(f.second);
                if (!spendPiece(nk.point))
                    return false;
                insertArcImpl(n0, nk, center, radius, directionAngle(center, n0.point),
                              directionAngle(center, nk.point), ccw, false, depth + 1, pieceMet);
                from = f.second;
            }
            return false;
        }
    }
    const int arcId = m_build->append(arc);

    if (!mergeNodesOnly) {
        const JsArc shape(fitted);
        QList<QPointF> points;
        QVector<QPointF> circleCrossings;
        const ArcRangeFrame range = arcRangeFrame(shape, tolerance);
        const QVector<int> near = m_build->segmentsAlong(fitted, reach);
        m_candidates += near.size();
        for (int id : near) {
            if (id == arcId)
                continue;
            const Segment &other = *m_build->at(id);
            if (other.type == Segment::Line) {
                ++m_crossingChecks;
                points << intersectLineArc(JsLine(nodePoint(other.node0), nodePoint(other.node1)), shape, tolerance);
            } else if (other.type == Segment::Arc) {
                const ArcSegment &otherArc = static_cast<const ArcSegment &>(other);
                const JsArc otherShape(otherArc);
                if (!needsCrossingSearch(otherArc, otherShape, fitted, shape, range, circleCrossings))
                    continue;
                ++m_crossingChecks;
                const QList<QPointF> found = intersectArcs(otherShape, shape, tolerance);
                claimCrossingNodes(found, otherArc, fitted);
                points << found;
            }
        }
        m_crossings << points;
    }
    return true;
}

bool GeometryGenerator::needsCrossingSearch(const ArcSegment &a, const JsArc &aShape, const ArcSegment &b,
                                            const JsArc &bShape, const ArcRangeFrame &bRange,
                                            QVector<QPointF> &circleCrossings)
{
    // Two circles cross in two points at most, the points intersectArcs
    // keeps or drops.  A point off one of the arcs is dropped.  A point at
    // an end node the arcs share goes to a node that a crossing found before
    // in the same batch goes to already, and splitAtCrossings passes over
    // it.  Arcs drawn through common points (a fan) meet only there, so that
    // of the many pairs an index gives as near each other, most end here.
    circleCrossings.clear();
    circlePairIntersections(Circle{aShape.center(), std::abs(aShape.radius())},
                            Circle{bShape.center(), std::abs(bShape.radius())}, circleCrossings);
    std::optional<ArcRangeFrame> aRange;
    for (const QPointF &q : qAsConst(circleCrossings)) {
        if (!isFinitePoint(q) || isSurelyOutsideArcRange(bRange, q))
            continue;
        if (!aRange)
            aRange = arcRangeFrame(aShape, tolerance);
        if (isSurelyOutsideArcRange(*aRange, q))
            continue;
        const GeometryNode point(snapToZero(q));
        bool passedOver = false;
        for (qint64 n : {a.node0, a.node1})
            if ((n == b.node0 || n == b.node1) && m_claimed.contains(n) && isSameNode(point, nodes.at(int(n))))
                passedOver = true;
        if (!passedOver)
            return true;
    }
    return false;
}

void GeometryGenerator::claimCrossingNodes(const QList<QPointF> &found, const Segment &a, const Segment &b)
{
    for (const QPointF &p : found) {
        const GeometryNode point(p);
        for (qint64 n : {a.node0, a.node1})
            if ((n == b.node0 || n == b.node1) && !m_claimed.contains(n) && isSameNode(point, nodes.at(int(n)))
                && isLoneNode(n))
                m_claimed.insert(n);
    }
}

bool GeometryGenerator::isLoneNode(qint64 node)
{
    // findNode gives the lowest live node within twice the tolerance of a
    // point; for a point that near this node, that is this node when no
    // lower one lies within four times the tolerance of it.  Nodes are only
    // added (at higher indices) while the graph is built, so the answer
    // stays.
    const auto known = m_loneNodes.constFind(node);
    if (known != m_loneNodes.constEnd())
        return known.value();
    const QPointF p = nodes.at(int(node)).point;
    const double reach = 5 * tolerance;
    bool lone = true;
    for (int k : m_build->nodesIn(p.x() - reach, p.y() - reach, p.x() + reach, p.y() + reach))
        if (k < node && !nodes.at(k).removed)
            lone = false;
    m_loneNodes.insert(node, lone);
    return lone;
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
