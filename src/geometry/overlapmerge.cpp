#include "geometry/overlapmerge.h"

#include "geometry/arcsegment.h"
#include "geometry/geometryutils.h"
#include "geometry/linesegment.h"
#include "geometry/polarpoint.h"

#include <QVector>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {
// Carriers (lines, circles) closer than this fraction of the tolerance are one.
constexpr double kSameCarrier = 1e-3;
// Arcs of more than this span are left whole: a piece must stay one side of
// a half turn to be told from its complement.
constexpr double kMaxMergedSpan = 180.0;

// The items sorted by the key and cut into runs whose neighbouring keys lie
// at most `step` apart; runs of one item are dropped.
QVector<QVector<int>> overlapRuns(QVector<int> items, const std::function<double(int)> &key, double step)
{
    QVector<QVector<int>> runs;
    std::stable_sort(items.begin(), items.end(), [&](int a, int b) { return key(a) < key(b); });
    QVector<int> run;
    for (int i : qAsConst(items)) {
        if (!run.isEmpty() && !(key(i) - key(run.last()) <= step)) {
            if (run.size() > 1)
                runs.append(run);
            run.clear();
        }
        run.append(i);
    }
    if (run.size() > 1)
        runs.append(run);
    return runs;
}

// A shape of a run along one carrier: its place in the drawing and the
// stretch of the carrier it covers.
struct Stretch
{
    int segment;
    double lo;
    double hi;
};

// The stretches that overlap (by more than `margin`), cut into clusters;
// clusters of one are dropped.
QVector<QVector<Stretch>> overlappingClusters(QVector<Stretch> stretches, double margin)
{
    std::sort(stretches.begin(), stretches.end(),
              [](const Stretch &a, const Stretch &b) { return a.lo < b.lo || (a.lo == b.lo && a.segment < b.segment); });
    QVector<QVector<Stretch>> clusters;
    QVector<Stretch> cluster;
    double reach = 0;
    for (const Stretch &s : qAsConst(stretches)) {
        if (!cluster.isEmpty() && !(s.lo < reach - margin)) {
            if (cluster.size() > 1)
                clusters.append(cluster);
            cluster.clear();
        }
        if (cluster.isEmpty())
            reach = s.hi;
        cluster.append(s);
        reach = std::max(reach, s.hi);
    }
    if (cluster.size() > 1)
        clusters.append(cluster);
    return clusters;
}

// An end point of a merged shape, by its place along the carrier.
struct EndPoint
{
    double position;
    QPointF point;
    double angle; // arcs only
};

// The end points in order along the carrier, each further than `gap` from
// the one before that was kept: the ends of the pieces.
QVector<EndPoint> distinctEnds(QVector<EndPoint> ends, double gap)
{
    std::stable_sort(ends.begin(), ends.end(), [](const EndPoint &a, const EndPoint &b) { return a.position < b.position; });
    QVector<EndPoint> kept;
    for (const EndPoint &e : qAsConst(ends))
        if (kept.isEmpty() || pointDistance(kept.last().point, e.point) > gap)
            kept.append(e);
    return kept;
}

class OverlapMerger
{
public:
    OverlapMerger(QList<GeometryNode> &points, SegmentList &segments, double tolerance)
        : m_points(points), m_segments(segments), m_tolerance(tolerance), m_same(kSameCarrier * tolerance),
          m_pieces(segments.size()), m_dropped(segments.size(), false)
    {
    }

    int run()
    {
        if (!(m_tolerance > 0) || !std::isfinite(m_tolerance))
            return 0;
        mergeLines();
        mergeArcs();
        if (m_merged == 0)
            return 0;
        SegmentList result;
        for (int i = 0; i < m_segments.size(); ++i) {
            result << m_pieces[i];
            if (!m_dropped[i])
                result << m_segments.at(i);
        }
        m_segments = result;
        return m_merged;
    }

private:
    QPointF pointOf(qint64 node) const { return m_points.at(int(node)).point; }

    // The pieces take the place of the first of the cluster's shapes.
    void replace(const QVector<Stretch> &cluster, const SegmentList &pieces)
    {
        int first = cluster.first().segment;
        for (const Stretch &s : cluster) {
            first = std::min(first, s.segment);
            m_dropped[s.segment] = true;
        }
        m_pieces[first] << pieces;
        m_merged += cluster.size();
    }

    qint64 addPoint(const QPointF &p)
    {
        m_points.append(GeometryNode(p));
        return m_points.size() - 1;
    }

    void mergeLines()
    {
        // Lines by the direction of their carrier, then by its distance from
        // the origin; both steps small enough that only carriers within
        // m_same of each other over the drawing's extent fall together.
        double extent = 0;
        QVector<int> lines;
        QVector<double> direction(m_segments.size()), offset(m_segments.size());
        for (int i = 0; i < m_segments.size(); ++i) {
            const Segment &s = *m_segments.at(i);
            if (s.type != Segment::Line)
                continue;
            const QPointF a = pointOf(s.node0), b = pointOf(s.node1);
            if (!isFinitePoint(a) || !isFinitePoint(b) || !(pointDistance(a, b) > 2 * m_tolerance))
                continue;
            extent = std::max({extent, std::abs(a.x()), std::abs(a.y()), std::abs(b.x()), std::abs(b.y())});
            double theta = std::atan2(b.y() - a.y(), b.x() - a.x());
            if (theta < 0)
                theta += M_PI;
            if (theta >= M_PI)
                theta -= M_PI;
            const QPointF m = (a + b) / 2;
            direction[i] = theta;
            offset[i] = -std::sin(theta) * m.x() + std::cos(theta) * m.y();
            lines.append(i);
        }
        if (lines.size() < 2 || !(extent > 0))
            return;
        const double angleStep = m_same / extent;
        for (const QVector<int> &byDirection : overlapRuns(lines, [&](int i) { return direction[i]; }, angleStep))
            for (const QVector<int> &run : overlapRuns(byDirection, [&](int i) { return offset[i]; }, m_same))
                mergeLineRun(run);
    }

    void mergeLineRun(const QVector<int> &run)
    {
        // The longest line is the carrier; lines not within m_same of it stay.
        int reference = run.first();
        double longest = 0;
        for (int i : run) {
            const double length = pointDistance(pointOf(m_segments.at(i)->node0), pointOf(m_segments.at(i)->node1));
            if (length > longest) {
                longest = length;
                reference = i;
            }
        }
        const QPointF origin = pointOf(m_segments.at(reference)->node0);
        const QPointF u = (pointOf(m_segments.at(reference)->node1) - origin) / longest;
        auto along = [&](const QPointF &p) { return QPointF::dotProduct(p - origin, u); };
        auto across = [&](const QPointF &p) { return std::abs(-u.y() * (p.x() - origin.x()) + u.x() * (p.y() - origin.y())); };
        QVector<Stretch> stretches;
        for (int i : run) {
            const QPointF a = pointOf(m_segments.at(i)->node0), b = pointOf(m_segments.at(i)->node1);
            if (across(a) <= m_same && across(b) <= m_same)
                stretches.append(Stretch{i, std::min(along(a), along(b)), std::max(along(a), along(b))});
        }
        for (const QVector<Stretch> &cluster : overlappingClusters(stretches, 2 * m_tolerance)) {
            QVector<EndPoint> ends;
            for (const Stretch &s : cluster)
                for (qint64 node : {m_segments.at(s.segment)->node0, m_segments.at(s.segment)->node1})
                    ends.append(EndPoint{along(pointOf(node)), pointOf(node), 0});
            const QVector<EndPoint> kept = distinctEnds(ends, 2 * m_tolerance * (1 + 1e-9));
            SegmentList pieces;
            for (int k = 0; k + 1 < kept.size(); ++k) {
                const qint64 a = addPoint(kept[k].point);
                const qint64 b = addPoint(kept[k + 1].point);
                pieces << QSharedPointer<Segment>(new LineSegment(a, b));
            }
            replace(cluster, pieces);
        }
    }

    void mergeArcs()
    {
        QVector<int> arcs;
        for (int i = 0; i < m_segments.size(); ++i) {
            const Segment &s = *m_segments.at(i);
            if (s.type != Segment::Arc)
                continue;
            const ArcSegment &arc = static_cast<const ArcSegment &>(s);
            if (!arc.ccw || !isFinitePoint(arc.center) || !std::isfinite(arc.radius) || !(arc.radius > m_tolerance)
                || !(counterClockwiseSpan(arc.angle0, arc.angle1) <= kMaxMergedSpan)
                || !(pointDistance(pointOf(arc.node0), pointOf(arc.node1)) > 2 * m_tolerance))
                continue;
            arcs.append(i);
        }
        auto arcAt = [this](int i) -> const ArcSegment & { return static_cast<const ArcSegment &>(*m_segments.at(i)); };
        for (const QVector<int> &byX : overlapRuns(arcs, [&](int i) { return arcAt(i).center.x(); }, m_same))
            for (const QVector<int> &byY : overlapRuns(byX, [&](int i) { return arcAt(i).center.y(); }, m_same))
                for (const QVector<int> &run : overlapRuns(byY, [&](int i) { return arcAt(i).radius; }, m_same))
                    mergeArcRun(run);
    }

    void mergeArcRun(const QVector<int> &run)
    {
        const ArcSegment &reference = static_cast<const ArcSegment &>(*m_segments.at(run.first()));
        const QPointF center = reference.center;
        const double radius = reference.radius;
        QVector<Stretch> stretches;
        for (int i : run) {
            const ArcSegment &arc = static_cast<const ArcSegment &>(*m_segments.at(i));
            if (pointDistance(arc.center, center) > m_same || std::abs(arc.radius - radius) > m_same)
                continue;
            const double lo = normalizeAngle(arc.angle0);
            stretches.append(Stretch{i, lo, lo + counterClockwiseSpan(arc.angle0, arc.angle1)});
        }
        // The tolerance as an angle on the circle, in degrees.
        const double margin = 2 * m_tolerance / radius * 180.0 / M_PI;
        for (const QVector<Stretch> &cluster : overlappingClusters(stretches, margin)) {
            QVector<EndPoint> ends;
            for (const Stretch &s : cluster) {
                const Segment &arc = *m_segments.at(s.segment);
                ends.append(EndPoint{s.lo, pointOf(arc.node0), s.lo});
                ends.append(EndPoint{s.hi, pointOf(arc.node1), s.hi});
            }
            const QVector<EndPoint> kept = distinctEnds(ends, 2 * m_tolerance * (1 + 1e-9));
            SegmentList pieces;
            for (int k = 0; k + 1 < kept.size(); ++k) {
                const qint64 a = addPoint(kept[k].point);
                const qint64 b = addPoint(kept[k + 1].point);
                pieces << QSharedPointer<Segment>(new ArcSegment(a, b, center, radius, normalizeAngle(kept[k].angle),
                                                                 normalizeAngle(kept[k + 1].angle), true));
            }
            replace(cluster, pieces);
        }
    }

    QList<GeometryNode> &m_points;
    SegmentList &m_segments;
    const double m_tolerance;
    const double m_same;
    QVector<SegmentList> m_pieces;
    QVector<bool> m_dropped;
    int m_merged = 0;
};
} // namespace

int mergeOverlaps(QList<GeometryNode> &points, SegmentList &segments, double tolerance)
{
    return OverlapMerger(points, segments, tolerance).run();
}
