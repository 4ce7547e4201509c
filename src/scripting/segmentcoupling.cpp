/*
 * Trims two outline elements at their crossing and rounds the corner with a fillet arc. The script
 * function checks its arguments, picks a coupling by the kinds of the two shapes, and warns when
 * the radius had to shrink. A coupling starts from plain copies and a null arc, and returns what
 * it has reached as soon as a step has no solution. Two arcs come back as plain copies.
 */
#include "scripting/segmentcoupling.h"

#include "geometry/geometryutils.h"
#include "geometry/shapeintersections.h"
#include "scripting/arcprototype.h"
#include "scripting/lineprototype.h"
#include "scripting/scriptconsole.h"
#include "scripting/scriptengineagent.h"
#include "scripting/scriptenginemanager.h"
#include "scripting/scriptshapes.h"

#include <QCoreApplication>
#include <QLocale>
#include <QScriptContext>
#include <QScriptEngine>
#include <QtMath>

#include <cmath>

namespace {

JsShapePtr copy(const JsLine &line)
{
    return JsShapePtr(new JsLine(line));
}

JsShapePtr copy(const JsArc &arc)
{
    return JsShapePtr(new JsArc(arc));
}

// Fills the third place when no fillet is made, so couplingSegments can cast that place to an arc
// in every result.
JsShapePtr nullArc()
{
    return JsShapePtr(new JsArc(0, 0, 0, QPointF(), true));
}

double squaredDistance(const QPointF &a, const QPointF &b)
{
    const QPointF d = a - b;
    return d.x() * d.x() + d.y() * d.y();
}

// The line with its end nearer to p moved onto p, turned to start at p.
JsLine trimAt(const JsLine &line, const QPointF &p)
{
    JsLine trimmed = line;
    if (squaredDistance(line.p1(), p) < squaredDistance(line.p2(), p))
        trimmed.setP1(p);
    else
        trimmed.setP2(p);
    // After setP2 the line runs towards p; turning it makes both lines start at the corner, which
    // the angle between them depends on.
    if (!fuzzyComparePoints(trimmed.p1(), p))
        trimmed = trimmed.reversed();
    return trimmed;
}

// Unit normal of a line, pointing to its right.
QPointF rightNormal(const QLineF &line)
{
    const QPointF d = line.p2() - line.p1();
    const double length = std::hypot(d.x(), d.y());
    return length > 0 ? QPointF(d.y() / length, -d.x() / length) : QPointF();
}

QPointF pointAlong(const QLineF &line, double distance)
{
    const double length = line.length();
    if (!(length > 0))
        return line.p1();
    return line.p1() + (line.p2() - line.p1()) * (distance / length);
}

QPointF polar(double radius, double degrees)
{
    const double r = qDegreesToRadians(degrees);
    return snapToZero(QPointF(radius * std::cos(r), radius * std::sin(r)));
}

} // namespace

JsShapePtrList coupleArcs(const JsArc &arc1, const JsArc &arc2)
{
    return {copy(arc1), copy(arc2), nullArc()};
}

JsShapePtrList coupleLines(const JsLine &line1, const JsLine &line2, double radius)
{
    JsShapePtrList result{copy(line1), copy(line2), nullArc()};
    // The negated test also turns away a NaN radius. The copies go back untrimmed here, whereas
    // coupleLineArc trims first and checks the radius afterwards.
    if (line1.isNull() || line2.isNull() || !(radius > 0))
        return result;
    const QList<QPointF> points = intersectLines(line1, line2, 1e-7);
    if (points.size() != 1)
        return result;
    const QPointF p = snapToZero(points.first());
    JsLine l1 = trimAt(line1, p);
    JsLine l2 = trimAt(line2, p);
    result[0] = copy(l1);
    result[1] = copy(l2);
    // Both lines leave p, so v is the counterclockwise turn from the first to the second: at 0
    // they overlap, at 180 they run straight on, and neither leaves a corner to round.
    const double v = normalizeAngle(lineAngle(l2) - lineAngle(l1));
    if (qFuzzyCompare(v, 180.0) || v == 0)
        return result;
    const double shorter = std::min(line1.length(), line2.length());
    // The tangent points lie radius / tan(v / 2) from the corner: v = 90 and radius 2 give 2. If
    // the shorter line has length 1, the distance becomes 1 and the radius tan(45) * 1 = 1.
    const double h = std::tan(qDegreesToRadians(v / 2));
    double tangent = std::abs(radius / h);
    double filletRadius = radius;
    if (tangent > shorter) {
        tangent = shorter;
        filletRadius = std::abs(h) * shorter;
    }
    const QPointF t1 = pointAlong(l1, tangent);
    const QPointF t2 = pointAlong(l2, tangent);
    // The centre lies on the second line's side of the first: left for v below 180, right above.
    // Lines from (0, 0) along +x and +y with radius 2 give t1 = (2, 0), t2 = (0, 2) and centre (2,
    // 2), so the arc runs from 180 to 270.
    QPointF normal = rightNormal(l1) * filletRadius;
    if (v < 180)
        normal = -normal;
    const QPointF c = t1 + normal;
    double a = lineAngle(QLineF(c, t2));
    double b = lineAngle(QLineF(c, t1));
    if (v > 180)
        std::swap(a, b);
    // The end angle must lie above the start: 270 to 10 becomes 270 to 370.
    if (a > b)
        b += 360;
    l1.setP1(t1);
    l2.setP1(t2);
    return {copy(l1), copy(l2), copy(JsArc(a, b, filletRadius, c, true))};
}

JsShapePtrList coupleLineArc(const JsLine &line, const JsArc &arc, double radius)
{
    JsShapePtrList result{copy(line), copy(arc), nullArc()};
    if (line.isNull() || arc.isNull())
        return result;
    const QList<QPointF> points = intersectLineArc(line, arc, 1e-7);
    if (points.isEmpty())
        return result;
    const QPointF p = points.first();
    const double r = arc.radius();
    const QPointF c = arc.center();
    JsLine l1 = trimAt(line, p);
    JsArc trimmed = arc;
    const double m = lineAngle(QLineF(c, p));
    // The arc end nearer to p (by the wrapped angle) moves onto p.
    const bool first = angleDistance(arc.angle2(), m) > angleDistance(arc.angle1(), m);
    if (first)
        trimmed.setAngle1(m);
    else
        trimmed.setAngle2(m);
    result[0] = copy(l1);
    result[1] = copy(trimmed);
    if (!(radius > 0))
        return result;

    // w is the turn from the line to the direction in which the arc leaves p; n is the
    // counterclockwise tangent there, reversed when the arc ends at p. With c = (0, 0), p = (5,
    // 0), a line along +x and an arc starting at p, n and w are 90.
    const double theta = lineAngle(l1);
    const QPointF toCentre = c - p;
    const double n = lineAngle(QLineF(QPointF(), QPointF(toCentre.y(), -toCentre.x())));
    double w = first ? n - theta : n - 180 - theta;
    if (qFuzzyCompare(std::abs(w), 180.0))
        return result;
    while (w > 180)
        w -= 360;
    while (w <= -180)
        w += 360;

    // Bounds the radius by the room on the line. For a line square to the arc, r = 5 and length 5
    // give (100 - 25) / 10 = 7.5: the fillet centre (10, 7.5) is then 12.5 = 5 + 7.5 from the
    // arc's centre.
    const double length = line.length();
    double largest;
    if (w == 0)
        largest = length * length / (4 * r);
    else if ((w > 0 && first) || (w < 0 && !first))
        largest = ((length + r) * (length + r) - r * r) / (2 * r);
    else
        largest = (r * r - (r - length) * (r - length)) / (2 * r);
    double filletRadius = radius <= largest ? radius : largest;
    if (!(filletRadius > 0))
        filletRadius = 0;

    const bool left = w >= 0;
    const double offsetRadius = (first == (w >= 0)) ? r + filletRadius : r - filletRadius;
    if (fuzzyLessOrEqual(offsetRadius, 0))
        return result;
    // The fillet's centre is where the shifted line meets the concentric arc. That arc spans only
    // the trimmed angles, so a fillet reaching past its end finds no centre and the trimmed pair
    // goes back alone.
    const QPointF shift = rightNormal(l1) * (left ? -filletRadius : filletRadius);
    const JsLine offsetLine(l1.p1() + shift, l1.p2() + shift);
    const JsArc offsetArc(trimmed.angle1(), trimmed.angle2(), offsetRadius, c, true);
    const QList<QPointF> centres = intersectLineArc(offsetLine, offsetArc, 1e-7);
    if (centres.size() != 1)
        return result;
    const QPointF q = centres.first();
    const QPointF segment[2] = {l1.p1(), l1.p2()};
    const QPointF t = closestPointOnSegment(segment, q);
    l1.setP1(t);
    const double end = lineAngle(QLineF(c, q));
    if (first)
        trimmed.setAngle1(end);
    else
        trimmed.setAngle2(end);
    // Touching circles meet on the line through their centres, so the angle towards q gives both
    // the arc's new end and the touching point s.
    const QPointF s = c + polar(r, end);
    double a1 = lineAngle(QLineF(q, s));
    double a2 = lineAngle(QLineF(q, t));
    if (w < 0)
        std::swap(a1, a2);
    return {copy(l1), copy(trimmed), copy(JsArc(a1, a2, filletRadius, q, true))};
}

QScriptValue couplingSegments(QScriptContext *context, QScriptEngine *engine)
{
    const QString usage = QStringLiteral(
        "Use couplingSegment(segment1, segment2, radius) or couplingSegment(segment1, segment2, radius, suppresWarning)");
    const int count = context->argumentCount();
    if (count != 3 && count != 4)
        return context->throwError(usage);
    QObject *first = context->argument(0).toQObject();
    QObject *second = context->argument(1).toQObject();
    const auto *line1 = qobject_cast<LinePrototype *>(first);
    const auto *arc1 = qobject_cast<ArcPrototype *>(first);
    const auto *line2 = qobject_cast<LinePrototype *>(second);
    const auto *arc2 = qobject_cast<ArcPrototype *>(second);
    if ((!line1 && !arc1) || (!line2 && !arc2))
        return context->throwError(usage);
    const double radius = qscriptvalue_cast<double>(context->argument(2));
    const bool suppressWarning = count == 4 && context->argument(3).toBool();

    // The line comes first in the result even when the script passed the arc first.
    JsShapePtrList result;
    if (arc1 && arc2)
        result = coupleArcs(*arc1, *arc2);
    else if (arc1)
        result = coupleLineArc(JsLine(line2->JsLine::p1(), line2->JsLine::p2()), *arc1, radius);
    else if (arc2)
        result = coupleLineArc(JsLine(line1->JsLine::p1(), line1->JsLine::p2()), *arc2, radius);
    else
        result = coupleLines(JsLine(line1->JsLine::p1(), line1->JsLine::p2()),
                             JsLine(line2->JsLine::p1(), line2->JsLine::p2()), radius);

    const auto *fillet = static_cast<const JsArc *>(result.at(2).data());
    if (!suppressWarning && !fillet->isNull() && !qFuzzyCompare(fillet->radius(), radius)) {
        auto *agent = dynamic_cast<ScriptEngineAgent *>(engine->agent());
        if (agent && agent->manager())
            Q_EMIT agent->manager()->console()->warn(
                QCoreApplication::translate("QObject", "Not possible to join two elements %1 and %2 with an arc of "
                                                       "radius %3, the radius of %4 is used instead")
                    .arg(result.at(0)->toString(), result.at(1)->toString(),
                         QString::number(radius, 'g', QLocale::FloatingPointShortest),
                         QString::number(fillet->radius(), 'g', QLocale::FloatingPointShortest)));
    }
    return shapesToScriptValue(result, engine);
}
