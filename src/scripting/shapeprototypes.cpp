// The script shapes: "Segment" and "Arc" objects and their constructors.
#include "scripting/arcprototype.h"
#include "scripting/lineprototype.h"
#include "scripting/scriptclassregistration.h"
#include "scripting/scriptresults.h"
#include "scripting/scriptshapes.h"

#include "geometry/geometryutils.h"

#include <QCoreApplication>
#include <QScriptContext>
#include <QScriptEngine>
#include <QScriptValueIterator>

#include <cmath>

namespace {

// Scripts see only the members the shape classes declare themselves; those of QObject stay hidden,
// with deleteLater, which could destroy a shape a script still holds.
const QScriptEngine::QObjectWrapOptions shapeWrapOptions
    = QScriptEngine::ExcludeSuperClassContents | QScriptEngine::ExcludeDeleteLater;

// Makes the object that 'new' created into the wrapper, so it keeps the prototype it was given.
// The engine owns the shape and deletes it once the wrapper is collected.
QScriptValue wrapShape(QScriptContext *context, QScriptEngine *engine, QObject *object)
{
    return engine->newQObject(context->thisObject(), object, QScriptEngine::ScriptOwnership, shapeWrapOptions);
}

// An argument that is no number, or was not passed, becomes NaN, which the constructors look for.
double number(QScriptContext *context, int index)
{
    return qscriptvalue_cast<double>(context->argument(index));
}

QPointF point(QScriptContext *context, int index)
{
    return qscriptvalue_cast<QPointF>(context->argument(index));
}

} // namespace

// --- LinePrototype -----------------------------------------------------------

LinePrototype::LinePrototype(QObject *parent)
    : QObject(parent)
{
}

LinePrototype::LinePrototype(const QPointF &p1, const QPointF &p2, QObject *parent)
    : QObject(parent)
    , JsLine(p1, p2)
{
}

// Hides the rounding residue of computed end points: a cosine of 90 degrees times a radius gives a
// tiny number, not 0.
double LinePrototype::x2() const
{
    return snapToZero(QLineF::x2());
}

// QLineF takes whole points only, so each coordinate setter reads the other coordinate back and
// writes the pair.
void LinePrototype::setX1(double x)
{
    QLineF::setP1(QPointF(x, QLineF::y1()));
}

void LinePrototype::setY1(double y)
{
    QLineF::setP1(QPointF(QLineF::x1(), y));
}

void LinePrototype::setX2(double x)
{
    QLineF::setP2(QPointF(x, QLineF::y2()));
}

// Stores the snapped x2 with the new y2, so the line then holds the value that x2() shows.
void LinePrototype::setY2(double y)
{
    QLineF::setP2(QPointF(snapToZero(QLineF::x2()), y));
}

double LinePrototype::angle() const
{
    return lineAngle(*this);
}

QString LinePrototype::toString() const
{
    return QStringLiteral("Line %1").arg(JsLine::toString());
}

QScriptValue LinePrototype::construct(QScriptContext *context, QScriptEngine *engine)
{
    // Called without 'new', this is the global object, and wrapShape would turn that object itself
    // into a segment.
    if (context->thisObject().strictlyEquals(engine->globalObject()))
        return context->throwError(
            QCoreApplication::translate("QObject", "Segment: the object must be created with 'new'?"));
    QPointF p1, p2;
    switch (context->argumentCount()) {
    case 0:
        return wrapShape(context, engine, new LinePrototype);
    case 2:
        p1 = point(context, 0);
        p2 = point(context, 1);
        break;
    case 4: {
        // Checked here and not only below, because the message can still name the argument: new
        // Segment(0, 0, x, 5) with x NaN reports argument 3.
        const double v[4] = {number(context, 0), number(context, 1), number(context, 2), number(context, 3)};
        for (int i = 0; i < 4; ++i)
            if (std::isnan(v[i]))
                return context->throwError(
                    QCoreApplication::translate("QObject", "new Segment(%1, %2, %3, %4), argument %5 is NaN")
                        .arg(v[0], 0, 'g')
                        .arg(v[1], 0, 'g')
                        .arg(v[2], 0, 'g')
                        .arg(v[3], 0, 'g')
                        .arg(i + 1));
        p1 = QPointF(v[0], v[1]);
        p2 = QPointF(v[2], v[3]);
        break;
    }
    default:
        return context->throwError(QCoreApplication::translate(
            "QObject", "Use new Segment(x1, y1, x2, y2) or new Segment( new QPointF(x,y), new QPointF(x,y))"));
    }
    // This check serves the form with two points; four numbers have passed theirs already.
    if (std::isnan(p1.x()) || std::isnan(p1.y()) || std::isnan(p2.x()) || std::isnan(p2.y()))
        return context->throwError(QCoreApplication::translate("QObject", "new Segment(p1, p2): a point is NaN"));
    return wrapShape(context, engine, new LinePrototype(snapToZero(p1), snapToZero(p2)));
}

QScriptValue LinePrototype::registerConstructor(QScriptEngine *engine)
{
    return registerScriptClass<LinePrototype>(engine, construct);
}

// --- ArcPrototype --------------------------------------------------------------

ArcPrototype::ArcPrototype(QObject *parent)
    : QObject(parent)
{
}

// Snaps angles, radius and centre alike, so an arc holds the same values whether a script built it
// or shapesToScriptValue did.
ArcPrototype::ArcPrototype(const JsArc &arc, QObject *parent)
    : QObject(parent)
    , JsArc(snapToZero(arc.angle1()), snapToZero(arc.angle2()), snapToZero(arc.radius()), snapToZero(arc.center()),
            arc.ccw())
{
}

// The span is in degrees and its sign is dropped: 90 degrees at radius 2 give 90 * pi / 180 * 2,
// about 3.14.
double ArcPrototype::length() const
{
    return std::abs(spanAngle()) * M_PI / 180.0 * radius();
}

QString ArcPrototype::toString() const
{
    return QStringLiteral("Arc %1").arg(JsArc::toString());
}

QScriptValue ArcPrototype::construct(QScriptContext *context, QScriptEngine *engine)
{
    if (context->thisObject().strictlyEquals(engine->globalObject()))
        return context->throwError(QCoreApplication::translate("QObject", "Arc: the object must be created with 'new'?"));
    const int count = context->argumentCount();
    if (count == 0)
        return wrapShape(context, engine, new ArcPrototype);
    if (count != 4 && count != 5)
        return context->throwError(QCoreApplication::translate(
            "QObject", "Use new Arc(a1, a2, r, c) or new Arc( a1, a2, r, new QPointF(x,y))"));
    const double a1 = number(context, 0), a2 = number(context, 1), r = number(context, 2);
    QPointF c;
    if (count == 4) {
        c = point(context, 3);
        // A point counts as one argument, so both coordinates share the fourth entry: x if it is
        // NaN, otherwise y. A NaN in either is reported as argument 4.
        const double v[4] = {a1, a2, r, std::isnan(c.x()) ? c.x() : c.y()};
        for (int i = 0; i < 4; ++i)
            if (std::isnan(v[i]))
                return context->throwError(
                    QCoreApplication::translate("QObject", "new Arc(%1, %2, %3, %4), argument %5 is NaN")
                        .arg(a1, 0, 'g')
                        .arg(a2, 0, 'g')
                        .arg(r, 0, 'g')
                        .arg(pointToString(c))
                        .arg(i + 1));
    } else {
        c = QPointF(number(context, 3), number(context, 4));
        const double v[5] = {a1, a2, r, c.x(), c.y()};
        for (int i = 0; i < 5; ++i)
            if (std::isnan(v[i]))
                return context->throwError(
                    QCoreApplication::translate("QObject", "new Arc(%1, %2, %3, %4, %5), argument %6 is NaN")
                        .arg(a1, 0, 'g')
                        .arg(a2, 0, 'g')
                        .arg(r, 0, 'g')
                        .arg(c.x(), 0, 'g')
                        .arg(c.y(), 0, 'g')
                        .arg(i + 1));
    }
    // Scripts cannot choose the direction here: a constructed arc is counterclockwise, so angles 0
    // and 90 make a quarter circle.
    return wrapShape(context, engine, new ArcPrototype(JsArc(a1, a2, r, c, true)));
}

QScriptValue ArcPrototype::registerConstructor(QScriptEngine *engine)
{
    return registerScriptClass<ArcPrototype>(engine, construct);
}

// --- lists ------------------------------------------------------------------------

QScriptValue shapesToScriptValue(const JsShapePtrList &list, QScriptEngine *engine)
{
    QScriptValue array = engine->newArray(list.size());
    quint32 index = 0;
    // The entries must not be null pointers, since type() is read at once. A null arc, as the
    // couplings return, is still an object and becomes an Arc.
    for (const JsShapePtr &shape : list) {
        QObject *object = nullptr;
        if (shape->type() == JsShape::Arc) {
            object = new ArcPrototype(*static_cast<const JsArc *>(shape.data()));
        } else {
            // A shape of another type than Arc is taken as a line between its end points.
            object = new LinePrototype(snapToZero(shape->p1()), snapToZero(shape->p2()));
        }
        array.setProperty(index++, engine->newQObject(object, QScriptEngine::ScriptOwnership, shapeWrapOptions));
    }
    return array;
}

JsShapePtrList shapesFromScriptValue(const QScriptValue &value)
{
    JsShapePtrList list;
    QScriptValueIterator it(value);
    while (it.hasNext()) {
        it.next();
        // Values that wrap no QObject give a null pointer here, and objects of other classes or
        // null shapes give one in shapeFromScriptObject; both are passed over.
        if (QObject *object = it.value().toQObject())
            if (const JsShapePtr shape = shapeFromScriptObject(object))
                appendUniqueShape(list, shape);
    }
    return list;
}

// Copies the geometry into a plain native shape, because the script engine may own the wrapped
// object and delete it. A null shape and a foreign object both give a null pointer, so the caller
// cannot tell them apart.
JsShapePtr shapeFromScriptObject(QObject *object)
{
    if (const auto *line = qobject_cast<LinePrototype *>(object)) {
        if (line->isNull())
            return JsShapePtr();
        return JsShapePtr(new JsLine(line->JsLine::p1(), line->JsLine::p2()));
    }
    if (const auto *arc = qobject_cast<ArcPrototype *>(object)) {
        if (arc->isNull())
            return JsShapePtr();
        return JsShapePtr(new JsArc(arc->angle1(), arc->angle2(), arc->radius(), arc->center(), arc->ccw()));
    }
    return JsShapePtr();
}
