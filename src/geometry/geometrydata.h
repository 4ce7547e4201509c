#pragma once

#include "geometry/geometrynode.h"
#include "geometry/jsshape.h"
#include "geometry/segmentlist.h"
#include "geometry/subdomainlist.h"

#include <QList>
#include <QPointF>

class QPainter;
class Subdomain;

// The result of one generation: the node tolerance, the graph of nodes and
// segments, the numbered regions, and the segments that bound no region with
// their free end points.  A value type; its lists share their objects.
struct GeometryData
{
    double tolerance = 0;
    QList<GeometryNode> nodes;
    SegmentList segments;
    SubdomainList subdomains;
    SegmentList freeSegments;
    QList<QPointF> freeNodes;

    // Empties the lists and sets the tolerance to 0.
    void clear();
    // The segments as script shapes, arcs counter-clockwise, duplicates left out.
    JsShapePtrList shapesOf(const SegmentList &list) const;
    // shapesOf of all segments.
    JsShapePtrList segmentShapes() const;
    // shapesOf of a region's boundary.
    JsShapePtrList subdomainShapes(const Subdomain *subdomain) const;
    // Paints the free segments and the free nodes in red.
    void drawProblems(QPainter *painter) const;
    // Moves the nodes within the tolerance of the border rays at angle1 and
    // angle2 onto them, with the end angles of the arcs that end there.
    void snapNodesToSectorBorders(double angle1, double angle2);
    // The point of a node; (0, 0) for an index outside the list.
    QPointF nodePoint(qint64 node) const;
};
