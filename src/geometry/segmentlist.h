#pragma once

#include "geometry/segment.h"

#include <QList>
#include <QSharedPointer>
#include <QString>

// A list of shared graph segments; a chain is meant to be walked from segment
// to segment, each node0 being the node1 of the segment before.
class SegmentList : public QList<QSharedPointer<Segment>>
{
public:
    SegmentList() = default;
    SegmentList(const QList<QSharedPointer<Segment>> &other) : QList<QSharedPointer<Segment>>(other) {}
    SegmentList(std::initializer_list<QSharedPointer<Segment>> segments)
        : QList<QSharedPointer<Segment>>(segments) {}

    // Not empty, a sequence, and the last node1 is the first node0.
    bool isClosed() const;
    // Every node0 equals the node1 of the segment before; true below two segments.
    bool isSequence() const;
    // Same size and the same (node0, node1) pairs index by index, or the other
    // list read backwards with each pair exchanged.
    bool isSameContour(const SegmentList &other) const;
    // Same size and the same (node0, node1) pairs index by index.
    bool isSameSequence(const SegmentList &other) const;
    // "L[0 - 1], A[1 - 2], L[2 - 0]".
    QString shortText() const;
};

// The closed chains that can be followed through the segments, in the order
// found; segments of open chains are dropped.
QList<SegmentList> splitClosedLoops(const SegmentList &segments);
// The segments with an end at the node, in list order.
SegmentList segmentsWithNode(const SegmentList &segments, qint64 node);
// Removes the first segment of the same type joining the same two nodes.
void removeMatchingSegment(SegmentList &segments, const QSharedPointer<Segment> &segment);
// The list in reverse order, every segment reversed in place.
SegmentList reverseSegments(const SegmentList &segments);
// The arcs of the list, the same objects, in list order.
SegmentList arcSegments(const SegmentList &segments);
// New copies of the segments, in list order.
SegmentList cloneSegments(const SegmentList &segments);
// Sets angle0 of the arcs starting at the node and angle1 of those ending there.
void setArcAnglesAtNode(SegmentList &segments, const qint64 &node, const double &angle);
// Sets the hidden mark of every segment.
void markSegmentsHidden(SegmentList &segments, bool hidden);
void markSegmentsHidden(const SegmentList &segments, bool hidden);
