#pragma once

#include "geometry/geometrynode.h"
#include "geometry/segmentlist.h"
#include "geometry/subdomainlist.h"

#include <QList>
#include <QPair>
#include <QPointF>
#include <QSharedPointer>

#include <functional>

class GeometryGenerator;
class Segment;
class Subdomain;

// The regions on the two sides of one boundary segment (as the segment runs).
struct SegmentSides
{
    QSharedPointer<Segment> segment;
    Subdomain *leftSubdomain = nullptr;
    Subdomain *rightSubdomain = nullptr;
};

// Cuts every region that encloses islands (other regions not touching its
// boundary) so that the islands become holes: their outlines are added to its
// path and their areas taken off its area.  The same region objects, in the
// same order, are returned; the perimeters stay those of the outer boundaries.
// The generator's cancel check is asked as the work goes on (see
// GeometryGenerator::stopping); once it stops the work, the regions are
// returned as they are then.
SubdomainList findSubdomains(GeometryGenerator *generator, const QList<GeometryNode> &nodes,
                             const double &tolerance, const SubdomainList &subdomains);
// The regions beside every distinct boundary segment of the regions; regions
// are looked up topmost (highest id) first.  Runs in parallel, deterministically.
// `stopping`, when given, is told the number of segments before each block
// of them is looked at; once it answers true, no more blocks are.
QList<SegmentSides> findSegmentSides(const GeometryGenerator *generator, const QList<GeometryNode> &nodes,
                                     const double &tolerance, const SubdomainList &subdomains,
                                     const std::function<bool(int)> &stopping = {});
// Two points 3 x tolerance to the left and to the right of the middle of the
// segment, as it runs from node0 to node1.
QPair<QPointF, QPointF> probePointsBesideSegment(QSharedPointer<Segment> segment,
                                                 const QList<GeometryNode> &nodes, const double &tolerance);
