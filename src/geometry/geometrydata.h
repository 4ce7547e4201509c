#pragma once

#include "geometry/jsshape.h"

#include <QList>
#include <QPointF>
#include <QSharedPointer>
#include <QVector>

class Segment;
class Subdomain;

using SegmentList = QList<QSharedPointer<Segment>>;
using SubdomainList = QList<QSharedPointer<Subdomain>>;

// The result of turning shapes into nodes, segments and closed regions.
struct GeometryData
{
    double tolerance = 0;
    QVector<QPointF> nodes;
    SegmentList segments;
    SubdomainList subdomains;
    SegmentList freeSegments;
    QVector<int> freeNodes;

    void clear()
    {
        tolerance = 0;
        nodes.clear();
        segments.clear();
        subdomains.clear();
        freeSegments.clear();
        freeNodes.clear();
    }
};
