#pragma once

#include "geometry/segment.h"

// A straight edge from the point of node0 to the point of node1.
class LineSegment : public Segment
{
public:
    LineSegment() : Segment(Line, -1, -1) {}
    LineSegment(qint64 node0, qint64 node1) : Segment(Line, node0, node1) {}

    Segment *clone() const override { return new LineSegment(*this); }
};
