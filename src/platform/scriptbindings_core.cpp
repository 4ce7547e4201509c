// "qt.core" and "qt.gui": value types for scripts.  A script QPointF is a
// variant object holding a QPointF, the same kind of value that Math.fromPolar
// returns and that the shape and material constructors accept as a point.
#include "platform/scriptbindings.h"

#include <QColor>
#include <QPointF>
#include <QScriptContext>
#include <QScriptEngine>

#include <cmath>

namespace {

// Returns a copy, so a change has to go back through setThisPoint(). A this-object that holds no
// point reads as (0, 0) instead of raising an error.
QPointF thisPoint(QScriptContext *context)
{
    return context->thisObject().toVariant().toPointF();
}

// Replaces the point held by the this-object (a variant object).
void setThisPoint(QScriptContext *context, QScriptEngine *engine, const QPointF &point)
{
    // newVariant() with an existing object replaces the value inside it, so every script variable
    // that refers to this point sees the change. The test keeps a plain object from being turned
    // into a variant.
    QScriptValue self = context->thisObject();
    if (self.isVariant())
        engine->newVariant(self, QVariant(point));
}

// A missing argument is undefined and becomes NaN, so p.setX() without a value stores NaN rather
// than 0.
double numberArgument(QScriptContext *context, int index)
{
    return context->argument(index).toNumber();
}

// The new object gets its methods from the default prototype that installCoreBindings() sets for
// QPointF.
QScriptValue pointToScript(QScriptEngine *engine, const QPointF &point)
{
    return engine->newVariant(QVariant(point));
}

// Builds the point from the arguments first and decides only at the end where to put it, so
// QPointF(1, 2) works with and without "new".
QScriptValue constructPoint(QScriptContext *context, QScriptEngine *engine)
{
    QPointF point;
    switch (context->argumentCount()) {
    case 0:
        break;
    case 1: {
        const QVariant value = context->argument(0).toVariant();
        // A single number cannot be converted to a point and ends here with a TypeError, instead
        // of quietly giving (0, 0).
        if (!value.canConvert<QPointF>())
            return context->throwError(QScriptContext::TypeError,
                                       QStringLiteral("Use new QPointF(), new QPointF(x, y) or new QPointF(point)"));
        point = value.toPointF();
        break;
    }
    case 2:
        point = QPointF(numberArgument(context, 0), numberArgument(context, 1));
        break;
    default:
        return context->throwError(QScriptContext::SyntaxError,
                                   QStringLiteral("Use new QPointF(), new QPointF(x, y) or new QPointF(point)"));
    }
    // Under "new" the engine has already made the this-object with the right prototype; filling
    // that object keeps it as the result of the expression.
    if (context->isCalledAsConstructor())
        return engine->newVariant(context->thisObject(), QVariant(point));
    return pointToScript(engine, point);
}

QScriptValue pointX(QScriptContext *context, QScriptEngine *)
{
    return thisPoint(context).x();
}

QScriptValue pointY(QScriptContext *context, QScriptEngine *)
{
    return thisPoint(context).y();
}

// Reads a copy, changes one coordinate and stores the point again; y stays as it was.
QScriptValue pointSetX(QScriptContext *context, QScriptEngine *engine)
{
    QPointF point = thisPoint(context);
    point.setX(numberArgument(context, 0));
    setThisPoint(context, engine, point);
    return engine->undefinedValue();
}

QScriptValue pointSetY(QScriptContext *context, QScriptEngine *engine)
{
    QPointF point = thisPoint(context);
    point.setY(numberArgument(context, 0));
    setThisPoint(context, engine, point);
    return engine->undefinedValue();
}

QScriptValue pointIsNull(QScriptContext *context, QScriptEngine *)
{
    return thisPoint(context).isNull();
}

// The sum of the absolute coordinates: (3, -4) gives 7, where pointLength() gives 5.
QScriptValue pointManhattanLength(QScriptContext *context, QScriptEngine *)
{
    return thisPoint(context).manhattanLength();
}

QScriptValue pointLength(QScriptContext *context, QScriptEngine *)
{
    const QPointF p = thisPoint(context);
    return std::hypot(p.x(), p.y());
}

// Leaves both operands alone and returns a new point: (1, 2) plus (3, 4) gives (4, 6). An argument
// that is not a point counts as (0, 0), which holds for pointSubtract() too.
QScriptValue pointAdd(QScriptContext *context, QScriptEngine *engine)
{
    return pointToScript(engine, thisPoint(context) + context->argument(0).toVariant().toPointF());
}

QScriptValue pointSubtract(QScriptContext *context, QScriptEngine *engine)
{
    return pointToScript(engine, thisPoint(context) - context->argument(0).toVariant().toPointF());
}

// Scales both coordinates by one number; without an argument both become NaN.
QScriptValue pointMultiply(QScriptContext *context, QScriptEngine *engine)
{
    return pointToScript(engine, thisPoint(context) * numberArgument(context, 0));
}

QScriptValue pointToString(QScriptContext *context, QScriptEngine *)
{
    const QPointF p = thisPoint(context);
    // arg() writes a double with six significant digits, so 1234.5678 shows as 1234.57. The text
    // is for reading, not for getting the exact point back.
    return QStringLiteral("QPointF(%1, %2)").arg(p.x()).arg(p.y());
}

// Takes nothing, a colour name, or three or four components; two arguments or more than four raise
// an error. With no arguments, an unknown name or a component outside 0 to 255, the result is an
// invalid QColor and no script error.
QScriptValue constructColor(QScriptContext *context, QScriptEngine *engine)
{
    QColor color;
    const int count = context->argumentCount();
    if (count == 1) {
        color = QColor(context->argument(0).toString());
    } else if (count == 3 || count == 4) {
        // Without a fourth argument the colour is opaque.
        color = QColor(context->argument(0).toInt32(), context->argument(1).toInt32(),
                       context->argument(2).toInt32(), count == 4 ? context->argument(3).toInt32() : 255);
    } else if (count != 0) {
        return context->throwError(QScriptContext::SyntaxError,
                                   QStringLiteral("Use new QColor(name) or new QColor(r, g, b[, a])"));
    }
    if (context->isCalledAsConstructor())
        return engine->newVariant(context->thisObject(), QVariant(color));
    return engine->newVariant(QVariant(color));
}

// Serves as both name() and toString(). The form is "#rrggbb" without alpha, so new QColor(255, 0,
// 0, 128) gives "#ff0000".
QScriptValue colorName(QScriptContext *context, QScriptEngine *)
{
    return context->thisObject().toVariant().value<QColor>().name();
}

void addMethod(QScriptEngine *engine, QScriptValue &object, const char *name,
               QScriptEngine::FunctionSignature function)
{
    // Keeps the methods out of a script's for-in loops over a point or colour.
    object.setProperty(QLatin1String(name), engine->newFunction(function),
                       QScriptValue::SkipInEnumeration);
}

} // namespace

namespace Platform {

void installCoreBindings(QScriptEngine *engine, QScriptValue target)
{
    // The prototype is also the default prototype of every QPointF variant, so
    // points from Math.fromPolar or from shape properties have the same methods.
    QScriptValue prototype = engine->newVariant(QVariant(QPointF()));
    addMethod(engine, prototype, "x", pointX);
    addMethod(engine, prototype, "y", pointY);
    addMethod(engine, prototype, "setX", pointSetX);
    addMethod(engine, prototype, "setY", pointSetY);
    addMethod(engine, prototype, "isNull", pointIsNull);
    addMethod(engine, prototype, "manhattanLength", pointManhattanLength);
    addMethod(engine, prototype, "length", pointLength);
    addMethod(engine, prototype, "add", pointAdd);
    addMethod(engine, prototype, "subtract", pointSubtract);
    addMethod(engine, prototype, "multiply", pointMultiply);
    addMethod(engine, prototype, "toString", pointToString);
    // Belongs to this engine only, so each engine needs its own installation.
    engine->setDefaultPrototype(qMetaTypeId<QPointF>(), prototype);
    // newFunction() with a prototype also links the two, which gives objects made by "new QPointF"
    // these methods.
    target.setProperty(QStringLiteral("QPointF"), engine->newFunction(constructPoint, prototype));

    QScriptValue qt = engine->newObject();
    // The values are plain integers, so scripts can combine flags: Qt.AlignRight | Qt.AlignTop is
    // 2 | 32 = 34, which addWidget() of a layout turns back into an alignment.
    const QList<QPair<const char *, int>> values = {
        {"AlignLeft", Qt::AlignLeft},       {"AlignRight", Qt::AlignRight},
        {"AlignHCenter", Qt::AlignHCenter}, {"AlignJustify", Qt::AlignJustify},
        {"AlignTop", Qt::AlignTop},         {"AlignBottom", Qt::AlignBottom},
        {"AlignVCenter", Qt::AlignVCenter}, {"AlignCenter", Qt::AlignCenter},
        {"Horizontal", Qt::Horizontal},     {"Vertical", Qt::Vertical},
        {"Checked", Qt::Checked},           {"Unchecked", Qt::Unchecked},
    };
    // Read-only and undeletable, so one script cannot change a constant for the next one on the
    // same engine.
    for (const auto &value : values)
        qt.setProperty(QLatin1String(value.first), value.second, QScriptValue::ReadOnly | QScriptValue::Undeletable);
    target.setProperty(QStringLiteral("Qt"), qt);
}

void installGuiBindings(QScriptEngine *engine, QScriptValue target)
{
    // The prototype is itself a colour variant, an invalid one, so calling a method directly on it
    // still finds a QColor.
    QScriptValue prototype = engine->newVariant(QVariant(QColor()));
    addMethod(engine, prototype, "name", colorName);
    addMethod(engine, prototype, "toString", colorName);
    engine->setDefaultPrototype(qMetaTypeId<QColor>(), prototype);
    target.setProperty(QStringLiteral("QColor"), engine->newFunction(constructColor, prototype));
}

} // namespace Platform
