/*
 * Compares, splits and edits lists of shared segments, working almost entirely on node indices and
 * not on coordinates. Except for cloning, the functions pass on the same segment objects, so a
 * change to a segment is seen by every list holding it. Loop splitting follows each segment's end
 * node to an unused segment starting there, and so depends on both list order and segment
 * direction.
 */
#include "geometry/segmentlist.h"

#include "geometry/arcsegment.h"

#include <QHash>
#include <QStringList>
#include <QVector>

bool SegmentList::isClosed() const
{
    // The emptiness test must come first, as last() and first() need an element.
    return !isEmpty() && last()->node1 == first()->node0 && isSequence();
}

bool SegmentList::isSequence() const
{
    for (int i = 1; i < size(); ++i)
        if (at(i)->node0 != at(i - 1)->node1)
            return false;
    return true;
}

bool SegmentList::isSameSequence(const SegmentList &other) const
{
    if (size() != other.size())
        return false;
    for (int i = 0; i < size(); ++i)
        if (at(i)->node0 != other.at(i)->node0 || at(i)->node1 != other.at(i)->node1)
            return false;
    return true;
}

// The backward case matches 0-1, 1-2 with 2-1, 1-0. A closed contour that starts at another
// segment does not match, and segment types are not compared.
bool SegmentList::isSameContour(const SegmentList &other) const
{
    if (size() != other.size())
        return false;
    if (isSameSequence(other))
        return true;
    const int n = size();
    for (int i = 0; i < n; ++i) {
        const Segment &a = *at(n - 1 - i);
        const Segment &b = *other.at(i);
        if (a.node1 != b.node0 || a.node0 != b.node1)
            return false;
    }
    return true;
}

// Only the first letter of the type name is shown, so an unknown type appears as U.
QString SegmentList::shortText() const
{
    QStringList parts;
    for (const QSharedPointer<Segment> &s : *this)
        parts << QStringLiteral("%1[%2 - %3]").arg(s->typeName().left(1)).arg(s->node0).arg(s->node1);
    return parts.join(QStringLiteral(", "));
}

// Walks greedily without backtracking. With 0-1, 1-2, 2-0, 2-3 the walk from the first segment
// closes at 2-0, and 2-3 then forms an open chain that is dropped. A list of fewer than two
// segments gives no loop.
QList<SegmentList> splitClosedLoops(const SegmentList &segments)
{
    QList<SegmentList> result;
    const int n = segments.size();
    if (n < 2)
        return result;
    // Positions of the segments starting at each node, in list order: the first
    // unused one is the continuation a front-to-back scan would find.
    QHash<qint64, QVector<int>> starting;
    for (int i = 0; i < n; ++i)
        starting[segments[i]->node0].append(i);
    // The same object may stand at several positions; this finds them all, so that using it once
    // retires its repeats too.
    QHash<const Segment *, QVector<int>> occurrences;
    for (int i = 0; i < n; ++i)
        occurrences[segments[i].data()].append(i);
    QVector<bool> used(n, false);
    QHash<qint64, int> cursor;
    auto nextFrom = [&](qint64 node) -> int {
        const auto it = starting.constFind(node);
        if (it == starting.constEnd())
            return -1;
        // Used marks are never taken back, so the cursor only moves forward and each position is
        // skipped at most once per node, which keeps the whole search linear.
        int &c = cursor[node];
        const QVector<int> &list = it.value();
        while (c < list.size() && used[list[c]])
            ++c;
        return c < list.size() ? list[c] : -1;
    };
    for (int start = 0; start < n; ++start) {
        if (used[start])
            continue;
        SegmentList chain;
        QVector<int> members;
        used[start] = true;
        chain.append(segments[start]);
        members.append(start);
        // Also ends at once for a segment whose two ends are the same node, which makes a loop of
        // its own.
        while (chain.last()->node1 != chain.first()->node0) {
            const int next = nextFrom(chain.last()->node1);
            if (next < 0)
                break;
            used[next] = true;
            chain.append(segments[next]);
            members.append(next);
        }
        // Every occurrence of a chain's segment leaves the work list.
        for (int m : qAsConst(members))
            for (int i : occurrences.value(segments[m].data()))
                used[i] = true;
        if (chain.last()->node1 == chain.first()->node0 && chain.isSequence())
            result.append(chain);
    }
    return result;
}

SegmentList segmentsWithNode(const SegmentList &segments, qint64 node)
{
    SegmentList result;
    for (const QSharedPointer<Segment> &s : segments)
        if (s->node0 == node || s->node1 == node)
            result.append(s);
    return result;
}

void removeMatchingSegment(SegmentList &segments, const QSharedPointer<Segment> &segment)
{
    for (int i = 0; i < segments.size(); ++i) {
        const Segment &s = *segments[i];
        if (s.type != segment->type)
            continue;
        if ((s.node0 == segment->node0 && s.node1 == segment->node1)
            || (s.node0 == segment->node1 && s.node1 == segment->node0)) {
            // Nothing may touch s after this, as it refers into the removed entry; returning also
            // limits the removal to one.
            segments.removeAt(i);
            return;
        }
    }
}

// The chain 0-1, 1-2 becomes 2-1, 1-0. The input list keeps its order but holds the same, now
// reversed, objects; pass the result of cloneSegments if the originals must stay as they are.
SegmentList reverseSegments(const SegmentList &segments)
{
    SegmentList result;
    result.reserve(segments.size());
    for (int i = segments.size() - 1; i >= 0; --i) {
        segments[i]->reverse();
        result.append(segments[i]);
    }
    return result;
}

SegmentList arcSegments(const SegmentList &segments)
{
    SegmentList result;
    for (const QSharedPointer<Segment> &s : segments)
        if (s->type == Segment::Arc)
            result.append(s);
    return result;
}

SegmentList cloneSegments(const SegmentList &segments)
{
    SegmentList result;
    result.reserve(segments.size());
    // clone() hands over ownership of a raw pointer, which the shared pointer takes at once.
    for (const QSharedPointer<Segment> &s : segments)
        result.append(QSharedPointer<Segment>(s->clone()));
    return result;
}

void setArcAnglesAtNode(SegmentList &segments, const qint64 &node, const double &angle)
{
    for (const QSharedPointer<Segment> &s : qAsConst(segments)) {
        if (s->type != Segment::Arc)
            continue;
        // The cast is unchecked and relies on the type mark: only an ArcSegment may carry Arc.
        ArcSegment *arc = static_cast<ArcSegment *>(s.data());
        if (arc->node0 == node)
            arc->angle0 = angle;
        // Not an else branch, since an arc that starts and ends at the node gets both angles.
        if (arc->node1 == node)
            arc->angle1 = angle;
    }
}

void markSegmentsHidden(SegmentList &segments, bool hidden)
{
    // The cast selects the const overload; without it this function would call itself endlessly.
    markSegmentsHidden(static_cast<const SegmentList &>(segments), hidden);
}

void markSegmentsHidden(const SegmentList &segments, bool hidden)
{
    // A const list protects its pointers, not the segments they lead to, so the mark can still be
    // set.
    for (const QSharedPointer<Segment> &s : segments)
        s->hidden = hidden;
}
