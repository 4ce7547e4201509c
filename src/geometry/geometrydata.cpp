#include "geometry/geometrydata.h"

#include "geometry/arcsegment.h"
#include "geometry/geometryutils.h"
#include "geometry/linesegment.h"
#include "geometry/polarpoint.h"
#include "geometry/subdomain.h"

#include <QHash>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace {
// Device pixels per scene unit of the painter's world matrix.
double painterScale(const QPainter *painter)
{
    const QRectF unit = painter->worldTransform().mapRect(QRectF(0, 0, 1, 1));
    return std::max(unit.width(), unit.height());
}
} // namespace

void GeometryData::clear()
{
    tolerance = 0;
    nodes.clear();
    segments.clear();
    subdomains.clear();
    freeSegments.clear();
    freeNodes.clear();
}

QPointF GeometryData::nodePoint(qint64 node) const
{
    return node >= 0 && node < nodes.size() ? nodes.at(int(node)).point : QPointF();
}

JsShapePtrList GeometryData::shapesOf(const SegmentList &list) const
{
    JsShapePtrList shapes;
    JsShapePtrList found;
    for (const QSharedPointer<Segment> &s : list) {
        if (s->type == Segment::Line) {
            found.append(QSharedPointer<JsShape>(new JsLine(nodePoint(s->node0), nodePoint(s->node1))));
        } else if (s->type == Segment::Arc) {
            found.append(QSharedPointer<JsShape>(new JsArc(static_cast<const ArcSegment &>(*s))));
        }
    }
    appendUniqueShapes(shapes, found);
    return shapes;
}

JsShapePtrList GeometryData::segmentShapes() const
{
    return shapesOf(segments);
}

JsShapePtrList GeometryData::subdomainShapes(const Subdomain *subdomain) const
{
    return subdomain ? shapesOf(subdomain->segments()) : JsShapePtrList();
}

void GeometryData::drawProblems(QPainter *painter) const
{
    if (!painter)
        return;
    painter->save();
    if (!freeSegments.isEmpty() && !nodes.isEmpty()) {
        QPen outline(QBrush(QColor(255, 0, 0, 31)), 5, Qt::SolidLine, Qt::RoundCap);
        outline.setCosmetic(true);
        QPen dash(QBrush(QColor(255, 0, 0, 255)), 1, Qt::DashLine, Qt::RoundCap, Qt::BevelJoin);
        dash.setCosmetic(true);
        painter->setBrush(Qt::NoBrush);
        for (const QSharedPointer<Segment> &s : freeSegments) {
            QPainterPath path;
            if (s->type == Segment::Line)
                path = JsLine(nodePoint(s->node0), nodePoint(s->node1)).painterPath();
            else if (s->type == Segment::Arc)
                path = JsArc(static_cast<const ArcSegment &>(*s)).painterPath();
            else
                continue;
            painter->strokePath(path, outline);
            painter->strokePath(path, dash);
        }
    }
    if (!freeNodes.isEmpty()) {
        QPen pen(QBrush(QColor(255, 0, 0, 128)), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        pen.setCosmetic(true);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        const double scale = painterScale(painter);
        const double r = scale > 0 ? 5.0 / scale : 5.0;
        for (const QPointF &p : freeNodes)
            painter->drawEllipse(p, r, r);
    }
    painter->restore();
}

void GeometryData::snapNodesToSectorBorders(double angle1, double angle2)
{
    const double t = tolerance;
    QHash<qint64, SegmentList> arcsAt;
    for (const QSharedPointer<Segment> &s : qAsConst(segments))
        if (s->type == Segment::Arc) {
            arcsAt[s->node0].append(s);
            if (s->node1 != s->node0)
                arcsAt[s->node1].append(s);
        }
    QList<qint64> offered;
    for (const QSharedPointer<Segment> &s : qAsConst(segments)) {
        if (s->type == Segment::Arc) {
            const ArcSegment &arc = static_cast<const ArcSegment &>(*s);
            if (std::abs(arc.center.x()) > kFuzzyZero || std::abs(arc.center.y()) > kFuzzyZero)
                continue;
        } else if (s->type != Segment::Line) {
            continue;
        }
        offered << s->node0 << s->node1;
    }
    for (qint64 k : qAsConst(offered)) {
        if (k < 0 || k >= nodes.size())
            continue;
        QPointF p = nodes.at(int(k)).point;
        if (p.x() == 0.0 && p.y() == 0.0)
            continue;
        const double r = std::hypot(p.x(), p.y());
        for (double b : {angle1, angle2}) {
            const QPointF border = PolarPoint(r, b).toPoint();
            const double d = std::hypot(p.x() - border.x(), p.y() - border.y());
            if (d > 1e-8 && (d < t || qFuzzyCompare(d, t))) {
                p = border;
                nodes[int(k)].point = border;
                SegmentList arcs = arcsAt.value(k);
                setArcAnglesAtNode(arcs, k, b);
            }
        }
    }
}
