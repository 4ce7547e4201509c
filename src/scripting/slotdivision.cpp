/*
 * Finds the height at which a horizontal band splits a half slot into two equal areas, and gives
 * scripts the two border points of that band. The script entry turns its arguments into shapes and
 * a width; the search joins the shapes into one directed polygon and moves the band centre,
 * evaluating both areas anew for each trial. Geometry failures travel as an all-zero record, then
 * as an empty list, and reach the script as null, while wrong arguments raise a script error.
 */
#include "scripting/slotdivision.h"

#include "geometry/geometryutils.h"
#include "geometry/shapeintersections.h"
#include "scripting/arcprototype.h"
#include "scripting/lineprototype.h"
#include "scripting/scriptshapes.h"

#include <QDebug>
#include <QLocale>
#include <QScriptContext>
#include <QScriptEngine>

#include <cmath>

namespace {

// Compared with a squared distance, so shape ends less than 1e-5 apart count as joined.
constexpr double closeSquared = 1e-10;
constexpr double ratio = 1.618;
constexpr int maxPasses = 100;

bool close(const QPointF &a, const QPointF &b)
{
    const QPointF d = a - b;
    return d.x() * d.x() + d.y() * d.y() < closeSquared;
}

// x of the first point where an edge meets the horizontal segment, or false.
bool crossing(const QPointF &a, const QPointF &b, double left, double right, double y, double *x)
{
    const JsLine edge(a, b);
    const JsLine horizontal(QPointF(left, y), QPointF(right, y));
    const QList<QPointF> points = intersectLines(edge, horizontal, 1e-7);
    if (points.isEmpty()) {
        qCritical().noquote() << QStringLiteral("Error: Line %1 and Line %2 is not intersect")
                                     .arg(QStringLiteral("L") + lineToString(edge),
                                          QStringLiteral("L") + lineToString(horizontal));
        return false;
    }
    *x = points.first().x();
    return true;
}

// Equal areas give 0; areas 3 and 1 give 2 * 2 / 4 = 1. The all-zero record of a failed evaluation
// gives 0 / 0, a NaN that the search tests for.
double relativeDifference(const SlotDivisionRecord &r)
{
    return 2 * std::abs(r.areaBelow - r.areaAbove) / (r.areaBelow + r.areaAbove);
}

} // namespace

SlotDivisionRecord evaluateSlotDivision(const QPolygonF &polygon, double y, double width)
{
    SlotDivisionRecord record;
    QRectF bounds = polygon.boundingRect();
    bounds.adjust(-bounds.width() / 10, 0, bounds.width() / 10, 0);
    const double yLo = y - width / 2, yHi = y + width / 2;

    int lower = -1, upper = -1;
    for (int i = 0; i + 1 < polygon.size(); ++i) {
        const double y1 = polygon.at(i).y(), y2 = polygon.at(i + 1).y();
        const double lo = std::min(y1, y2), hi = std::max(y1, y2);
        if (lo <= yLo && yLo <= hi)
            lower = i;
        if (lo <= yHi && yHi <= hi)
            upper = i;
        if (lower >= 0 && upper >= 0)
            break;
    }
    if (polygon.size() < 2 || lower < 0 || upper < 0) {
        qCritical() << "Error: divideSlotHorizontal error: incorrect guess point";
        return SlotDivisionRecord();
    }
    double xLow = 0, xUp = 0;
    if (!crossing(polygon.at(lower), polygon.at(lower + 1), bounds.left(), bounds.right(), yLo, &xLow)
        || !crossing(polygon.at(upper), polygon.at(upper + 1), bounds.left(), bounds.right(), yHi, &xUp))
        return SlotDivisionRecord();

    QVector<QPointF> below, above;
    // The direction of the chain decides where the cut edges go, so that each outline is walked in
    // order. Going down, the upper part is closed after its last point and the lower part is
    // opened before its first; going up, the reverse. Points inside the band belong to neither
    // part.
    const bool startsAtTop = polygon.first().y() > yHi;
    if (startsAtTop)
        below << QPointF(0, yLo) << QPointF(xLow, yLo);
    else
        above << QPointF(0, yHi) << QPointF(xUp, yHi);
    for (const QPointF &p : polygon) {
        if (p.y() > yHi)
            above << p;
        else if (p.y() < yLo)
            below << p;
    }
    if (startsAtTop)
        above << QPointF(xUp, yHi) << QPointF(0, yHi);
    else
        below << QPointF(xLow, yLo) << QPointF(0, yLo);
    record.areaBelow = polygonArea(below);
    record.areaAbove = polygonArea(above);
    record.xLow = xLow;
    record.xUp = xUp;
    return record;
}

QList<QPointF> getDivideSlotHorizontal(const JsShapePtrList &shapes, double width)
{
    if (shapes.size() < 2)
        return {};
    // The chain starts at the end of the first shape that the second does not touch: for
    // (0,0)-(5,0) followed by (5,0)-(5,8), a2 meets b1, so end begins as (0,0).
    const QPointF a1 = shapes.at(0)->p1(), a2 = shapes.at(0)->p2();
    const QPointF b1 = shapes.at(1)->p1(), b2 = shapes.at(1)->p2();
    QPointF end;
    if (close(b1, a2) || close(b2, a2)) {
        end = a1;
    } else if (close(b1, a1) || close(b2, a1)) {
        end = a2;
    } else {
        qCritical() << "Error: divideSlotHorizontal error: slot border is not continuous";
        return {};
    }

    // Flatten the chain in the order of travel.
    QPolygonF polygon;
    // Here end is the joint reached so far. A shape whose p2 lies there is walked backwards, with
    // its arc points reversed to match.
    for (const JsShapePtr &shape : shapes) {
        bool forward;
        if (close(shape->p1(), end))
            forward = true;
        else if (close(shape->p2(), end))
            forward = false;
        else {
            qCritical() << "Error: divideSlotHorizontal error: slot border is not continuous";
            return {};
        }
        polygon << (forward ? shape->p1() : shape->p2());
        if (shape->type() == JsShape::Arc) {
            QList<QPointF> points = static_cast<const JsArc *>(shape.data())->toPolyline();
            if (!forward)
                std::reverse(points.begin(), points.end());
            polygon << points.toVector();
        }
        end = forward ? shape->p2() : shape->p1();
    }
    polygon << end;

    const double yF = polygon.first().y(), yL = polygon.last().y();
    // The ends must differ in height by more than the width: ends at 0 and 10 with width 10 give
    // 10 <= 5 + 5 and are refused.
    if (std::max(yF, yL) <= (yF + yL) / 2 + width / 2) {
        qCritical() << "Error: divideSlotHorizontal error: incorrect between layers isolation width";
        return {};
    }

    // Golden-section search of the band centre with equal areas on both sides.
    double a = std::min(yF, yL) + width / 2, b = std::max(yF, yL) - width / 2;
    auto f = [&](double y) { return relativeDifference(evaluateSlotDivision(polygon, y, width)); };
    // With ends at 0 and 10 and width 2, the centre may lie from 1 to 9; d is about 4.944, so the
    // first probes are near 4.056 and 5.944.
    double d = (b - a) / ratio;
    double x1 = b - d, x2 = a + d;
    double f1 = f(x1), f2 = f(x2);
    const double settled = 1e-12 * std::max(1.0, std::abs(b) + std::abs(a));
    int pass = 0;
    bool found = false;
    for (;;) {
        // The stretch beyond the worse probe is dropped and the better probe is reused, so a pass
        // costs one evaluation. This relies on ratio being near the golden section, which puts the
        // kept probe about where the shorter interval needs it.
        if (f1 > f2) {
            a = x1;
            x1 = x2;
            f1 = f2;
            x2 = a + (b - a) / ratio;
            f2 = f(x2);
        } else {
            b = x2;
            x2 = x1;
            f2 = f1;
            x1 = b - (b - a) / ratio;
            f1 = f(x1);
        }
        ++pass;
        if (pass > maxPasses) {
            qCritical() << "Critical: getDivideSlotHorizontal break at loop" << pass;
            break;
        }
        const double mean = (f1 + f2) / 2;
        if (std::isnan(mean))
            break;
        // Stops when the areas agree to about 0.01 percent, or when the interval has shrunk to
        // rounding size; the position is then accepted as it is.
        if (mean <= 1e-4 || std::abs(b - a) <= settled) {
            found = true;
            break;
        }
    }
    if (!found)
        return {};
    const double y = (x1 + x2) / 2;
    const SlotDivisionRecord last = evaluateSlotDivision(polygon, y, width);
    // The midpoint is evaluated on its own and may fail too; the negated test refuses a zero sum
    // as well as NaN.
    if (!(last.areaBelow + last.areaAbove > 0))
        return {};
    return {QPointF(last.xLow, y - width / 2), QPointF(last.xUp, y + width / 2)};
}

QScriptValue divideSlotHorizontal(QScriptContext *context, QScriptEngine *engine)
{
    if (context->argumentCount() != 2 || !context->argument(0).isValid())
        return context->throwError(QStringLiteral("Use divideSlotHorizontal(slotGeom, isolationWidth)"));
    const double width = qscriptvalue_cast<double>(context->argument(1));
    if (std::isnan(width))
        return context->throwError(QStringLiteral("divideSlotHorizontal(%1, %2), argument 2 is NaN")
                                       .arg(context->argument(0).toString(),
                                            QString::number(width, 'g', QLocale::FloatingPointShortest)));
    const QList<QPointF> points = getDivideSlotHorizontal(shapesFromScriptValue(context->argument(0)), width);
    if (points.isEmpty())
        return QScriptValue(QScriptValue::NullValue);
    QScriptValue array = engine->newArray(quint32(points.size() * 2));
    quint32 index = 0;
    for (const QPointF &p : points) {
        array.setProperty(index++, p.x());
        array.setProperty(index++, p.y());
    }
    return array;
}
