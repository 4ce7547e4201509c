/*
 * Adds angle, polar and tolerance helpers to a script engine's Math object. Each native checks its
 * argument count first, then converts the arguments to doubles and refuses a NaN with a script
 * exception, so the arithmetic never starts from one. The engine calls the natives with the
 * context of the script call, and they keep no state between calls.
 */
#include "scripting/scriptmath.h"

#include <QCoreApplication>
#include <QPointF>
#include <QScriptContext>
#include <QScriptEngine>

#include <cmath>

namespace {

constexpr double degreesToRadians = 0.017453292519943295;
constexpr double radiansToDegrees = 57.29577951308232;

// Arguments converted with the engine's number conversion (non-numbers give NaN).
QVector<double> numberArguments(QScriptContext *context)
{
    // Holds exactly as many values as the script passed, without padding: callers check the count
    // before they read v[1] or v[2].
    QVector<double> values;
    values.reserve(context->argumentCount());
    for (int i = 0; i < context->argumentCount(); ++i)
        values << qscriptvalue_cast<double>(context->argument(i));
    return values;
}

// Gives the 1-based position of the first NaN, as the messages count arguments, or 0 for none, so
// the result doubles as a condition: {5, NaN} gives 2.
int firstNaN(const QVector<double> &values)
{
    for (int i = 0; i < values.size(); ++i)
        if (std::isnan(values.at(i)))
            return i + 1;
    return 0;
}

// "<call>(%1, ...), argument %n is NaN" with every argument and the index.
QScriptValue throwNaN(QScriptContext *context, const char *format, const QVector<double> &values, int index)
{
    QString text = QCoreApplication::translate("QObject", format);
    // Each arg() fills the lowest-numbered marker left, so the values go in first and the index
    // last: {5, NaN} ends as "Math.fromPolar(5, nan), argument 2 is NaN".
    for (double v : values)
        text = text.arg(v);
    return context->throwError(text.arg(index));
}

QScriptValue fromPolar(QScriptContext *context, QScriptEngine *engine)
{
    if (context->argumentCount() != 2)
        return context->throwError(QStringLiteral("Use Math.fromPolar(length, angle)"));
    const QVector<double> v = numberArguments(context);
    if (const int nan = firstNaN(v))
        return throwNaN(context, "Math.fromPolar(%1, %2), argument %3 is NaN", v, nan);
    const double r = v[1] * degreesToRadians;
    double y = std::sin(r) * v[0];
    double x = std::cos(r) * v[0];
    // Rounding leaves traces on the axes: length 10 at 90 degrees gives x near 6e-16, which
    // becomes 0. The bound is absolute, so a length of 0.000005 gives (0, 0) at every angle.
    if (std::abs(x) <= 1e-5)
        x = 0;
    if (std::abs(y) <= 1e-5)
        y = 0;
    return engine->newVariant(QVariant(QPointF(x, y)));
}

QScriptValue degToRad(QScriptContext *context, QScriptEngine *)
{
    if (context->argumentCount() != 1)
        return context->throwError(QStringLiteral("Use Math.degToRad(degrees)"));
    const QVector<double> v = numberArguments(context);
    if (firstNaN(v))
        return context->throwError(QCoreApplication::translate("QObject", "Math.degToRad(%1), argument 1 is NaN").arg(v[0]));
    return v[0] * degreesToRadians;
}

QScriptValue radToDeg(QScriptContext *context, QScriptEngine *)
{
    if (context->argumentCount() != 1)
        return context->throwError(QStringLiteral("Use Math.radToDeg(radians)"));
    const QVector<double> v = numberArguments(context);
    if (firstNaN(v))
        return context->throwError(QCoreApplication::translate("QObject", "Math.radToDeg(%1), argument 1 is NaN").arg(v[0]));
    return v[0] * radiansToDegrees;
}

QScriptValue fuzzyIsNull(QScriptContext *context, QScriptEngine *)
{
    const int count = context->argumentCount();
    if (count != 1 && count != 2)
        return context->throwError(QStringLiteral("Use Math.fuzzyIsNull(v) or Math.fuzzyIsNull(v, epsilon)"));
    const QVector<double> v = numberArguments(context);
    if (const int nan = firstNaN(v)) {
        if (count == 1)
            return context->throwError(QCoreApplication::translate("QObject", "Math.fuzzyIsNull(%1), argument 1 is NaN").arg(v[0]));
        return throwNaN(context, "Math.fuzzyIsNull(%1, %2), argument %3 is NaN", v, nan);
    }
    // The bound is inclusive: an epsilon of 0 accepts only zero itself, and a negative one accepts
    // nothing.
    return std::abs(v[0]) <= (count == 2 ? v[1] : 1e-5);
}

QScriptValue fuzzyIsEqual(QScriptContext *context, QScriptEngine *)
{
    const int count = context->argumentCount();
    if (count != 2 && count != 3)
        return context->throwError(
            QStringLiteral("Use Math.fuzzyIsEqual(v1, v2) or Math.fuzzyIsEqual(v1, v2, epsilon)"));
    const QVector<double> v = numberArguments(context);
    if (const int nan = firstNaN(v)) {
        if (count == 2)
            return throwNaN(context, "Math.fuzzyIsEqual(%1, %2), argument %3 is NaN", v, nan);
        return throwNaN(context, "Math.fuzzyIsEqual(%1, %2, %3), argument %4 is NaN", v, nan);
    }
    if (count == 3)
        return std::abs(v[0] - v[1]) <= v[2];
    // Relative to the smaller magnitude: 1e9 and 1e9 + 0.0001 are equal, while 0 and 1e-20 are
    // not. Values that may be zero need an epsilon.
    return qFuzzyCompare(v[0], v[1]);
}

} // namespace

void installMathExtensions(QScriptEngine *engine)
{
    QScriptValue math = engine->globalObject().property(QStringLiteral("Math"));
    // The 0 is only the length property scripts see; the natives count their arguments themselves.
    math.setProperty(QStringLiteral("fromPolar"), engine->newFunction(fromPolar, 0));
    math.setProperty(QStringLiteral("degToRad"), engine->newFunction(degToRad, 0));
    math.setProperty(QStringLiteral("radToDeg"), engine->newFunction(radToDeg, 0));
    math.setProperty(QStringLiteral("EPSILON"), engine->newVariant(QVariant(1e-12)), QScriptValue::ReadOnly);
    math.setProperty(QStringLiteral("fuzzyIsNull"), engine->newFunction(fuzzyIsNull, 0));
    math.setProperty(QStringLiteral("fuzzyIsEqual"), engine->newFunction(fuzzyIsEqual, 0));
}
