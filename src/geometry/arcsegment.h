#pragma once

#include "geometry/segment.h"

#include <QPointF>
#include <QRectF>

// A circular edge.  angle0 and angle1 are the directions from the centre to the
// points of node0 and node1.  A counter-clockwise arc covers the
// counter-clockwise range from angle0 to angle1; a clockwise one runs clockwise
// from node0 to node1 and covers the counter-clockwise range from angle1 to angle0.
class ArcSegment : public Segment
{
public:
    ArcSegment() : Segment(Arc, -1, -1) {}
    ArcSegment(qint64 node0, qint64 node1, const QPointF &center, double radius, double angle0, double angle1,
               bool ccw = true)
        : Segment(Arc, node0, node1), center(center), radius(radius), angle0(angle0), angle1(angle1), ccw(ccw) {}

    void reverse() override;
    Segment *clone() const override { return new ArcSegment(*this); }

    // Signed span in degrees: positive counter-clockwise; equal angles give 0.
    double spanAngle() const;
    // |span| x radius x pi / 180.
    double length() const;
    // Direction from the centre to the middle of the arc.
    double midAngle() const;
    // Smallest axis-aligned box around the arc.
    QRectF boundingRect() const;

    QPointF center;
    double radius = 0;
    double angle0 = 0;
    double angle1 = 0;
    bool ccw = true;
};
