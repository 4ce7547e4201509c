/*
 * Copies, measures, snaps, filters, draws and writes lists of lines and arcs. Mirroring and
 * rotation share one routine that builds new shapes, while snapping and setArcAt change the
 * existing objects, so every list that shares their pointers sees the new values. Apart from the
 * text dump, which writes a blank line for a null entry, the loops pass over entries that are
 * neither line nor arc. The polar bounds use a cheap enclosing estimate to avoid walking arcs that
 * cannot matter. Points are gathered by exact coordinates and keep the order in which they were
 * first met.
 */
#include "geometry/shapelistoperations.h"

#include "geometry/geometryutils.h"
#include "geometry/uniqueshapeindex.h"

#include <QDebug>
#include <QFile>
#include <QSaveFile>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QTextStream>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace {
// Gives null for a null entry as well as for another shape type, so callers need no separate null
// test. The pointer is borrowed and lives only as long as the shared object.
const JsLine *asLine(const QSharedPointer<JsShape> &s)
{
    return s && s->type() == JsShape::Line ? dynamic_cast<const JsLine *>(s.data()) : nullptr;
}

const JsArc *asArc(const QSharedPointer<JsShape> &s)
{
    return s && s->type() == JsShape::Arc ? dynamic_cast<const JsArc *>(s.data()) : nullptr;
}

// Lines are rebuilt from their mapped end points, arcs from mapped centre and ends. The radius is
// copied unmapped, so the transform must keep lengths. `mirror` must be true exactly when the
// transform reverses the turning sense.
JsShapePtrList transformShapes(const JsShapePtrList &shapes, const QTransform &transform, bool mirror,
                               qint64 *comparisons)
{
    JsShapePtrList result;
    // Duplicates are looked for among the neighbours in the plane, not in the
    // whole list: a drawing of thousands of shapes is turned in linear time.
    UniqueShapeIndex unique(result);
    for (const QSharedPointer<JsShape> &s : shapes) {
        if (const JsLine *line = asLine(s)) {
            unique.append(QSharedPointer<JsShape>(new JsLine(transform.map(line->p1()), transform.map(line->p2()))));
        } else if (const JsArc *original = asArc(s)) {
            // The counter-clockwise form first, so that a clockwise arc keeps its extent.
            const JsArc arc = original->counterClockwise();
            const QPointF c = transform.map(arc.center());
            const QPointF a = transform.map(arc.p1());
            const QPointF b = transform.map(arc.p2());
            // A mirror image runs the other way round, so the image of the old end becomes the
            // start. Mirrored in the y axis, an arc from 0 to 90 degrees has its ends at 180 and
            // 90; swapped, they give the arc from 90 to 180 instead of the 270 degrees left over.
            const double start = lineAngle(QLineF(c, mirror ? b : a));
            // A full circle keeps its full turn: its mapped end points coincide,
            // and angles taken from them alone would give an empty arc.
            const bool fullCircle = arc.spanAngle() >= 360.0 - kFuzzyZero;
            const double end = fullCircle ? start + 360.0 : lineAngle(QLineF(c, mirror ? a : b));
            unique.append(QSharedPointer<JsShape>(new JsArc(start, end, arc.radius(), c, true)));
        }
    }
    // Added to, not set, so one counter can sum several calls.
    if (comparisons)
        *comparisons += unique.comparisons();
    return result;
}


// Where the points of an arc's polyline may lie, in radius and polar angle,
// for an arc well away from the origin whose angles stay clear of 0 degrees.
struct ArcReach
{
    // Lengths from the origin, then degrees; arcReach fills them only with angles strictly between
    // 0 and 360, low below high.
    double radiusLow;
    double radiusHigh;
    double angleLow;
    double angleHigh;
};

// Encloses the arc's whole circle, whatever its angle range, so the reach may be too wide but not
// too narrow. On false, `reach` is not filled and the caller has to walk the polyline.
bool arcReach(const JsArc &arc, ArcReach &reach)
{
    const QPointF c = arc.center();
    const double d = std::hypot(c.x(), c.y());
    // The points lie on the circle but for the snapping of their offsets
    // from the centre to zero (within 1e-5 each way) and rounding.
    const double r = std::abs(arc.radius()) + 4 * kFuzzyZero + 1e-9 * (d + std::abs(arc.radius()));
    // The circle must stay clear of the origin, where polar angles take every value. The limit
    // also keeps r / d below 1 for the arcsine.
    if (!std::isfinite(d) || !std::isfinite(r) || !(r < 0.9 * d))
        return false;
    constexpr double degrees = 57.29577951308232;
    const double centre = std::atan2(c.y(), c.x()) * degrees;
    // The tangents from the origin to the circle make this angle with the line to its centre: a
    // centre 10 away with radius 5 spans about 30 degrees to each side.
    const double half = std::asin(r / d) * degrees + 1e-6;
    double low = centre - half, high = centre + half;
    // atan2 answers from -180 to 180, the bounds count from 0 to 360. A range of -120 to -60
    // becomes 240 to 300; one of -10 to 10 becomes 350 to 370 and is refused below.
    if (low < 0) {
        low += 360;
        high += 360;
    }
    // Beside 0 degrees a point's angle may be snapped to 0 or lie either side.
    if (!(low > 1e-3) || !(high < 360 - 1e-3))
        return false;
    reach = {d - r, d + r, low, high};
    return true;
}

// The fuzzy comparison lets a distance equal to the tolerance but for rounding pass. With a
// tolerance of 0 only coinciding points are close.
bool close(const QPointF &a, const QPointF &b, double tolerance)
{
    const double d = pointDistance(a, b);
    return d < tolerance || qFuzzyCompare(d, tolerance);
}

// The hash answers whether a point was seen, the list keeps the order. Points are told apart by
// the bits of their coordinates, without tolerance, so two that differ by rounding both stay.
class PointCollector
{
public:
    void add(const QPointF &p)
    {
        quint64 x, y;
        // Negative zero equals zero but has other bits. Without this step (0, 1) and (-0, 1) would
        // be kept as two points.
        const double px = p.x() == 0.0 ? 0.0 : p.x(), py = p.y() == 0.0 ? 0.0 : p.y();
        std::memcpy(&x, &px, sizeof x);
        std::memcpy(&y, &py, sizeof y);
        const auto key = qMakePair(x, y);
        if (m_seen.contains(key))
            return;
        m_seen.insert(key, true);
        m_points.append(p);
    }
    QList<QPointF> points() const { return m_points; }

private:
    QHash<QPair<quint64, quint64>, bool> m_seen;
    QList<QPointF> m_points;
};
} // namespace

JsShapePtrList mirrorShapes(const JsShapePtrList &shapes, qint64 *comparisons)
{
    return transformShapes(shapes, QTransform::fromScale(-1, 1), true, comparisons);
}

// QTransform turns the x axis towards the y axis for a positive angle, so 90 degrees takes (1, 0)
// to (0, 1): counter-clockwise with y pointing up.
JsShapePtrList rotateShapes(const JsShapePtrList &shapes, const double &angle, qint64 *comparisons)
{
    QTransform transform;
    transform.rotate(angle);
    return transformShapes(shapes, transform, false, comparisons);
}

QRectF shapesBoundingRect(const JsShapePtrList &shapes)
{
    // The extremes of the points each shape's path runs through (an arc's
    // path is its polyline), gathered shape by shape: one path holding them
    // all grows by a copy per shape.
    double left = 0, right = 0, top = 0, bottom = 0;
    // Tells "no point yet" from an extent at zero. Starting from the zeros above would stretch
    // shapes lying between x = 5 and 7 back to the origin.
    bool any = false;
    auto extend = [&](const QPointF &p) {
        if (!any) {
            left = right = p.x();
            top = bottom = p.y();
            any = true;
            return;
        }
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    };
    for (const QSharedPointer<JsShape> &s : shapes) {
        if (const JsLine *line = asLine(s)) {
            extend(line->QLineF::p1());
            extend(line->QLineF::p2());
        } else if (const JsArc *arc = asArc(s)) {
            for (const QPointF &p : arc->polylinePoints())
                extend(snapToZero(p));
        }
    }
    // The smaller y is passed as the top, as QRectF expects, so width and height are not negative.
    return any ? QRectF(QPointF(left, top), QPointF(right, bottom)) : QRectF();
}

// Lines count through their two end points, arcs through their polylines or, about the origin,
// through radius and angles. Each of the four extremes may come from another shape.
PolarBounds shapesPolarBounds(const JsShapePtrList &shapes, qint64 *polylines)
{
    PolarBounds bounds;
    if (shapes.isEmpty())
        return bounds;
    const double big = std::numeric_limits<double>::max();
    double minRadius = big, minAngle = big, maxRadius = -big, maxAngle = -big;
    auto radius = [&](double r) {
        minRadius = std::min(minRadius, r);
        maxRadius = std::max(maxRadius, r);
    };
    auto angle = [&](double a) {
        minAngle = std::min(minAngle, a);
        maxAngle = std::max(maxAngle, a);
    };
    auto walk = [&](const JsArc *arc) {
        if (polylines)
            ++*polylines;
        for (const QPointF &p : arc->polylinePoints()) {
            const PolarPoint q(p);
            radius(q.radius);
            // The origin has a radius, 0, but no direction, so it must not pull the angle bounds
            // towards 0.
            if (!p.isNull())
                angle(q.angle);
        }
    };
    std::vector<std::pair<const JsArc *, ArcReach>> far;
    for (const QSharedPointer<JsShape> &s : shapes) {
        if (const JsLine *line = asLine(s)) {
            const QPointF ends[2] = {line->p1(), line->p2()};
            for (const QPointF &p : ends) {
                const PolarPoint q(p);
                radius(q.radius);
                if (!p.isNull())
                    angle(q.angle);
            }
            if (ends[0].isNull() && ends[1].isNull())
                angle(0);
        } else if (const JsArc *arc = asArc(s)) {
            const QPointF c = arc->center();
            ArcReach reach;
            // About the origin the radius is constant and the angles are known, so no polyline is
            // needed. The end is not brought back below 360: angle1 = 350 with a span of 20 enters
            // 350 and 370.
            if (std::abs(c.x()) <= kFuzzyZero && std::abs(c.y()) <= kFuzzyZero) {
                radius(arc->radius());
                angle(arc->angle1());
                angle(arc->angle1() + arc->spanAngle());
            } else if (arcReach(*arc, reach)) {
                // Held back until the other shapes have set their bounds, which lets more of these
                // arcs be skipped.
                far.emplace_back(arc, reach);
            } else {
                walk(arc);
            }
        }
    }
    if (!far.empty()) {
        // The bounds are extremes, found in any order.  The arcs that may
        // reach farthest each way are walked first; the others nearly all lie
        // within the bounds those give, and need not be walked: an array of
        // thousands of circles costs a few polylines, not thousands.
        size_t extreme[4] = {0, 0, 0, 0};
        // The four entries of `extreme` hold the arcs with the lowest radius, highest radius,
        // lowest angle and highest angle; arc 0 is the first candidate for each.
        for (size_t k = 1; k < far.size(); ++k) {
            const ArcReach &r = far[k].second;
            if (r.radiusLow < far[extreme[0]].second.radiusLow)
                extreme[0] = k;
            if (r.radiusHigh > far[extreme[1]].second.radiusHigh)
                extreme[1] = k;
            if (r.angleLow < far[extreme[2]].second.angleLow)
                extreme[2] = k;
            if (r.angleHigh > far[extreme[3]].second.angleHigh)
                extreme[3] = k;
        }
        std::vector<bool> walked(far.size(), false);
        // One arc may hold several extremes; the flags keep it from being walked twice.
        for (size_t k : extreme) {
            if (!walked[k])
                walk(far[k].first);
            walked[k] = true;
        }
        for (size_t k = 0; k < far.size(); ++k) {
            const ArcReach &r = far[k].second;
            // The reach encloses the arc, so one inside the present bounds cannot widen them. With
            // radii 40 to 60 and angles 10 to 80, a reach of 45 to 55 and 20 to 30 is skipped.
            if (walked[k]
                || (r.radiusLow >= minRadius && r.radiusHigh <= maxRadius && r.angleLow >= minAngle
                    && r.angleHigh <= maxAngle))
                continue;
            walk(far[k].first);
        }
    }
    // The start value is still there when the list held neither line nor arc; zeros are reported
    // instead.
    if (minRadius == big)
        minRadius = maxRadius = 0;
    if (minAngle == big)
        minAngle = maxAngle = 0;
    bounds.max = PolarPoint(maxRadius, maxAngle);
    bounds.min = PolarPoint(minRadius, minAngle);
    return bounds;
}

void snapShapesToSectorBorders(JsShapePtrList &shapes, const double &border1, const double &border2,
                               const double &tolerance)
{
    // The tolerance is a length here. At radius 100 a point 0.001 degrees off a border lies about
    // 0.0017 from it, so a tolerance of 0.01 moves it onto the ray. Both borders are compared with
    // the original point, and border2 wins when both are near.
    auto snapPoint = [&](QPointF p) {
        if (std::abs(p.x()) <= tolerance && std::abs(p.y()) <= tolerance)
            return QPointF(0, 0);
        const double r = PolarPoint(p).radius;
        QPointF result = p;
        const QPointF b1 = PolarPoint(r, border1).toPoint();
        if (close(b1, p, tolerance))
            result = b1;
        const QPointF b2 = PolarPoint(r, border2).toPoint();
        if (close(b2, p, tolerance))
            result = b2;
        return result;
    };
    for (const QSharedPointer<JsShape> &s : qAsConst(shapes)) {
        if (!s)
            continue;
        if (s->type() == JsShape::Line) {
            JsLine *line = dynamic_cast<JsLine *>(s.data());
            if (line)
                line->setPoints(snapPoint(line->QLineF::p1()), snapPoint(line->QLineF::p2()));
        } else if (s->type() == JsShape::Arc) {
            JsArc *arc = dynamic_cast<JsArc *>(s.data());
            if (!arc)
                continue;
            const QPointF c = arc->center();
            // Arcs about other centres are left wholly unchanged, even where an end touches a
            // border.
            if (std::abs(c.x()) > tolerance || std::abs(c.y()) > tolerance)
                continue;
            arc->setCenter(QPointF(0, 0));
            const double r = arc->radius();
            const QPointF start = PolarPoint(r, arc->angle1()).toPoint();
            const QPointF end = PolarPoint(r, arc->angle2()).toPoint();
            double angle1 = arc->angle1(), angle2 = arc->angle2();
            // Ends are compared as points, not as angles, so an end at 359.9999 degrees can match
            // a border at 0. The angle then takes the border's value exactly as passed in.
            for (double border : {border1, border2}) {
                const QPointF b = PolarPoint(r, border).toPoint();
                if (close(start, b, tolerance))
                    angle1 = border;
                if (close(end, b, tolerance))
                    angle2 = border;
            }
            arc->setAngle1(angle1);
            arc->setAngle2(angle2);
        }
    }
}

// The tolerance is an angle, so the sideways offset it allows grows with the radius: 0.01 degrees
// is about 0.017 at radius 100.
bool onBorderRay(const PolarPoint &point, double border, double tolerance)
{
    return point.isNull() || angleDistance(point.angle, border) <= tolerance;
}

JsShapePtrList shapesOnSectorBorders(const JsShapePtrList &shapes, const double &border1, const double &border2,
                                     const double &tolerance)
{
    JsShapePtrList result;
    for (const QSharedPointer<JsShape> &s : shapes) {
        const JsLine *line = asLine(s);
        if (!line)
            continue;
        const PolarPoint a(line->p1()), b(line->p2());
        // Both ends must lie on the same ray; a line from one border to the other does not count.
        // The origin belongs to both rays.
        if ((onBorderRay(a, border1, tolerance) && onBorderRay(b, border1, tolerance))
            || (onBorderRay(a, border2, tolerance) && onBorderRay(b, border2, tolerance)))
            appendUniqueShape(result, s);
    }
    return result;
}

QList<QPointF> pointsOutsideSector(const JsShapePtrList &shapes, const double &border1, const double &border2)
{
    PointCollector points;
    for (const QSharedPointer<JsShape> &s : shapes) {
        if (!asLine(s) && !asArc(s))
            continue;
        for (const QPointF &p : {s->p1(), s->p2()}) {
            // The origin has no angle to test and is the corner where both borders meet.
            if (p.x() == 0.0 && p.y() == 0.0)
                continue;
            if (!angleInSector(PolarPoint(p).angle, border1, border2))
                points.add(p);
        }
    }
    return points.points();
}

QList<QPointF> uniqueEndPoints(const JsShapePtrList &shapes)
{
    PointCollector points;
    for (const QSharedPointer<JsShape> &s : shapes) {
        if (!asLine(s) && !asArc(s))
            continue;
        points.add(s->p1());
        points.add(s->p2());
    }
    return points.points();
}

void drawShapeEndPoints(const JsShapePtrList &shapes, QPainter *painter, const QRectF &exposed,
                        const double &radiusPixels)
{
    if (!painter)
        return;
    QPen pen(QBrush(Qt::blue, Qt::SolidPattern), 0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    pen.setCosmetic(true);
    painter->setPen(pen);
    painter->setBrush(QBrush(QColor(0, 0, 255, 31), Qt::SolidPattern));
    // Measures how many pixels one drawing unit takes, so that the circles keep their screen size
    // at any zoom. At 20 pixels per unit, a radius of 4 pixels becomes 0.2 units.
    const QRectF unit = painter->worldTransform().mapRect(QRectF(0, 0, 1, 1));
    const double scale = std::max(unit.width(), unit.height());
    const double r = scale > 0 ? radiusPixels / scale : radiusPixels;
    for (const QPointF &p : uniqueEndPoints(shapes))
        if (exposed.contains(p))
            painter->drawEllipse(QRectF(p.x() - r, p.y() - r, 2 * r, 2 * r));
}

// QSaveFile writes to a temporary file and replaces the target only in commit(), so each early
// return leaves an older file as it was.
bool dumpShapes(const JsShapePtrList &shapes, const QString &fileName)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        qCritical() << "Cannot open file" << fileName << "for write";
        return false;
    }
    QTextStream out(&file);
    out.setCodec("UTF-8");
    out << QStringLiteral("count: %1").arg(shapes.size()) << '\n';
    for (const QSharedPointer<JsShape> &s : shapes)
        out << (s ? s->toString() : QString()) << '\n';
    // Pushes the buffered text into the file before the status is read and the file committed;
    // otherwise a late write error would go unnoticed.
    out.flush();
    if (out.status() != QTextStream::Ok || !file.commit()) {
        qCritical() << "Cannot write file" << fileName;
        return false;
    }
    return true;
}

// The object at the index stays the same and only its values change. The returned pointer still
// belongs to the list's shared pointer and must not be deleted.
JsArc *setArcAt(JsShapePtrList &shapes, int index, const JsArc &arc)
{
    if (index < 0 || index >= shapes.size() || !shapes[index] || shapes[index]->type() != JsShape::Arc) {
        qCritical() << "Error: no arc at index" << index;
        return nullptr;
    }
    JsArc *target = dynamic_cast<JsArc *>(shapes[index].data());
    if (!target) {
        qCritical() << "Error: no arc at index" << index;
        return nullptr;
    }
    target->setAngle1(arc.angle1());
    target->setAngle2(arc.angle2());
    target->setRadius(arc.radius());
    target->setCenter(arc.center());
    target->setCcw(arc.ccw());
    return target;
}
