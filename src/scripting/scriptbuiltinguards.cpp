#include "scripting/scriptbuiltinguards.h"

#include "scripting/scriptengineagent.h"
#include "scripting/scriptenginemanager.h"

#include <QCoreApplication>
#include <QScriptContext>
#include <QScriptEngine>
#include <QScriptValue>

#include <QSet>
#include <QVector>

#include <algorithm>

namespace {

using namespace ScriptBuiltinLimits;

// What a wrapped function looks at before it runs.
enum class Check {
    Walk,          // `this` is array-like: its length
    Join,          // Walk, and the text it makes: elements and separators
    Concat,        // the lengths of `this` and of every array argument, together
    Sort,          // Walk; an object that is no array is sorted pairwise
    Text,          // the texts of `this` and of the arguments
    Replace,       // Text, and the longest result the replacement can give
    TextConcat,    // the texts of `this` and of the arguments, together
    TextArgument,  // the texts of the arguments (RegExp.prototype.exec, JSON.parse)
    Stringify,     // every array that JSON.stringify meets, through a replacer
};

struct Builtin
{
    const char *holder;
    const char *name;
    Check check;
};

const Builtin kBuiltins[] = {
    {"Array", "toString", Check::Join},
    {"Array", "toLocaleString", Check::Join},
    {"Array", "join", Check::Join},
    {"Array", "concat", Check::Concat},
    {"Array", "reverse", Check::Walk},
    {"Array", "shift", Check::Walk},
    {"Array", "unshift", Check::Walk},
    {"Array", "slice", Check::Walk},
    {"Array", "splice", Check::Walk},
    {"Array", "sort", Check::Sort},
    {"Array", "indexOf", Check::Walk},
    {"Array", "lastIndexOf", Check::Walk},
    {"Array", "every", Check::Walk},
    {"Array", "some", Check::Walk},
    {"Array", "forEach", Check::Walk},
    {"Array", "map", Check::Walk},
    {"Array", "filter", Check::Walk},
    {"Array", "reduce", Check::Walk},
    {"Array", "reduceRight", Check::Walk},
    {"String", "charAt", Check::Text},
    {"String", "charCodeAt", Check::Text},
    {"String", "concat", Check::TextConcat},
    {"String", "indexOf", Check::Text},
    {"String", "lastIndexOf", Check::Text},
    {"String", "localeCompare", Check::Text},
    {"String", "match", Check::Text},
    {"String", "replace", Check::Replace},
    {"String", "search", Check::Text},
    {"String", "slice", Check::Text},
    {"String", "split", Check::Text},
    {"String", "substr", Check::Text},
    {"String", "substring", Check::Text},
    {"String", "toLowerCase", Check::Text},
    {"String", "toUpperCase", Check::Text},
    {"String", "toLocaleLowerCase", Check::Text},
    {"String", "toLocaleUpperCase", Check::Text},
    {"String", "trim", Check::Text},
    {"String", "trimLeft", Check::Text},
    {"String", "trimRight", Check::Text},
    {"RegExp", "exec", Check::TextArgument},
    {"RegExp", "test", Check::TextArgument},
    {"JSON", "parse", Check::TextArgument},
    {"JSON", "stringify", Check::Stringify},
};

QString tr(const char *text)
{
    return QCoreApplication::translate("ScriptBuiltinGuards", text);
}

QString tooManyElements(const QString &name, double count, double most)
{
    return tr("%1 was asked to go through %2 elements; a built-in function takes at most %3")
        .arg(name)
        .arg(count, 0, 'f', 0)
        .arg(most, 0, 'f', 0);
}

QString tooLongText(const QString &name, double length)
{
    return tr("%1 was given a text of %2 characters; a built-in function takes at most %3")
        .arg(name)
        .arg(length, 0, 'f', 0)
        .arg(kMaximumTextLength, 0, 'f', 0);
}

QString tooLongResult(const QString &name, double length)
{
    return tr("%1 would make a text of up to %2 characters; a built-in function makes at most %3")
        .arg(name)
        .arg(length, 0, 'f', 0)
        .arg(kMaximumTextLength, 0, 'f', 0);
}

// The length of a text, read without flattening the text that a script built
// by joining texts (the engine keeps those as trees until they are used); -1
// for a value that is no text.
double textLength(QScriptEngine *engine, const QScriptValue &value)
{
    if (value.isString())
        return engine->toObject(value).property(QStringLiteral("length")).toNumber();
    return -1;
}

// The length that an array built-in finds on `value`: an array's or a text's
// own, or the number in an array-like object's "length".  Refused (empty
// result, `why` set) when that number could change between this look and the
// built-in's own: a getter or an object that converts itself.
bool arrayLength(QScriptEngine *engine, const QScriptValue &value, const QString &name, double *length,
                 QString *why)
{
    *length = 0;
    if (!value.isObject() && !value.isString() && !value.isNumber() && !value.isBool())
        return true; // the built-in refuses undefined and null itself
    const QScriptValue object = value.isObject() ? value : engine->toObject(value);
    const QString key = QStringLiteral("length");
    if (!object.isArray() && !object.isQObject() && (object.propertyFlags(key) & QScriptValue::PropertyGetter)) {
        *why = tr("%1 was called on an object whose length is computed by a function").arg(name);
        return false;
    }
    const QScriptValue number = object.property(key);
    if (number.isObject()) {
        *why = tr("%1 was called on an object whose length is not a number").arg(name);
        return false;
    }
    *length = number.toUInt32();
    return true;
}

// Characters that a number, a truth value or an object without a text of its
// own takes at most in a joined text.
constexpr double kShortTextLength = 32;

// The length of the text that joining the elements of an array-like value
// makes with separators of `separator` characters, nested arrays joined with
// commas as the engine joins them; an array met twice (a cycle) adds nothing.
// Refused (`why` set) when the elements, nested ones included, are more than
// a built-in function goes through.  Elements are read without running
// anything: an element behind a getter counts as a short text.
bool joinedLength(QScriptEngine *engine, const QScriptValue &value, double length, double separator,
                  const QString &name, double *total, QString *why)
{
    struct Pending
    {
        QScriptValue array;
        quint32 length;
        double separator;
    };
    QVector<Pending> pending{{value.isObject() ? value : engine->toObject(value), quint32(length), separator}};
    QSet<qint64> seen;
    if (value.isObject())
        seen.insert(value.objectId());
    double elements = 0;
    *total = 0;
    while (!pending.isEmpty()) {
        const Pending item = pending.takeLast();
        if (item.length > 1)
            *total += (item.length - 1) * item.separator;
        const bool plainArray = item.array.isArray();
        for (quint32 i = 0; i < item.length; ++i) {
            if (++elements > kMaximumElements) {
                *why = tooManyElements(name, elements, kMaximumElements);
                return false;
            }
            if (!plainArray && (item.array.propertyFlags(QString::number(i)) & QScriptValue::PropertyGetter)) {
                *total += kShortTextLength;
                continue;
            }
            const QScriptValue element = item.array.property(i);
            if (element.isString()) {
                *total += textLength(engine, element);
            } else if (element.isArray()) {
                if (seen.contains(element.objectId()))
                    continue;
                seen.insert(element.objectId());
                pending.append({element, element.property(QStringLiteral("length")).toUInt32(), 1});
            } else if (!element.isUndefined() && !element.isNull()) {
                *total += kShortTextLength;
            }
        }
    }
    return true;
}

// The longest text String.prototype.replace can give: every match (one, or
// one a character and one more for a global expression) takes the
// replacement, whose "$&", "$`" and "$'" each add at most the whole text.
double longestReplacement(double length, const QScriptValueList &args)
{
    if (args.size() < 2 || !args.at(1).isString())
        return length; // a function gives its own results, one call at a time
    const QString replacement = args.at(1).toString();
    const double markers = replacement.count(QLatin1Char('$'));
    const bool global = args.at(0).isRegExp() && args.at(0).property(QStringLiteral("global")).toBool();
    const double matches = global ? length + 1 : 1;
    return length + matches * (replacement.size() + markers * length);
}

// Why the call must not run; empty when it may.  `args` may be changed: a
// separator that converts itself is converted here, once.
QString refusal(QScriptEngine *engine, Check check, const QString &name, const QScriptValue &thisValue,
                QScriptValueList *args)
{
    QString why;
    double length = 0;
    switch (check) {
    case Check::Walk:
    case Check::Join:
    case Check::Sort:
        if (!arrayLength(engine, thisValue, name, &length, &why))
            return why;
        if (check == Check::Sort && !thisValue.isArray() && length > kMaximumPairwiseSortElements)
            return tr("%1 was asked to order %2 elements of an object that is no array; it orders at most %3 of those")
                .arg(name)
                .arg(length, 0, 'f', 0)
                .arg(kMaximumPairwiseSortElements);
        if (length > kMaximumElements)
            return tooManyElements(name, length, kMaximumElements);
        if (check == Check::Join && length > 0) {
            double separator = 1;
            if (name.endsWith(QLatin1String(".join")) && !args->isEmpty() && !args->at(0).isUndefined()) {
                if (!args->at(0).isString())
                    (*args)[0] = engine->toScriptValue(args->at(0).toString());
                if (engine->hasUncaughtException())
                    return QString();
                separator = textLength(engine, args->at(0));
            }
            if ((length - 1) * separator > kMaximumTextLength)
                return tooLongResult(name, (length - 1) * separator);
            double total = 0;
            if (!joinedLength(engine, thisValue, length, separator, name, &total, &why))
                return why;
            if (total > kMaximumTextLength)
                return tooLongResult(name, total);
        }
        return QString();
    case Check::Concat: {
        double total = 0;
        if (!arrayLength(engine, thisValue, name, &length, &why))
            return why;
        total += thisValue.isArray() ? length : 1;
        for (const QScriptValue &arg : qAsConst(*args))
            total += arg.isArray() ? arg.property(QStringLiteral("length")).toUInt32() : 1;
        return total > kMaximumElements ? tooManyElements(name, total, kMaximumElements) : QString();
    }
    case Check::Text:
    case Check::Replace:
    case Check::TextConcat:
    case Check::TextArgument: {
        double total = 0;
        QScriptValueList texts = *args;
        if (check != Check::TextArgument)
            texts.prepend(thisValue);
        for (const QScriptValue &text : qAsConst(texts)) {
            const double size = textLength(engine, text);
            if (size > kMaximumTextLength)
                return tooLongText(name, size);
            total += std::max(0.0, size);
        }
        if (check == Check::TextConcat && total > kMaximumTextLength)
            return tooLongResult(name, total);
        if (check == Check::Replace) {
            const double longest = longestReplacement(std::max(0.0, textLength(engine, thisValue)), *args);
            if (longest > kMaximumTextLength)
                return tooLongResult(name, longest);
        }
        return QString();
    }
    case Check::Stringify: {
        // An array at the top is looked at whole; what lies deeper is added up
        // as it is written (stringifyReplacer).
        const QScriptValue value = args->value(0);
        if (!value.isArray())
            return QString();
        length = value.property(QStringLiteral("length")).toUInt32();
        if (length > kMaximumElements)
            return tooManyElements(name, length, kMaximumElements);
        double total = 0;
        if (!joinedLength(engine, value, length, 1, name, &total, &why))
            return why;
        return total > kMaximumTextLength ? tooLongResult(name, total) : QString();
    }
    }
    return QString();
}

void stop(QScriptContext *context, QScriptEngine *engine, const QString &why)
{
    if (auto *agent = dynamic_cast<ScriptEngineAgent *>(engine->agent()))
        if (ScriptEngineManager *manager = agent->manager())
            if (manager->stopRun(why))
                return;
    // Outside a run that can be stopped (a call from C++), the call fails.
    context->throwError(QScriptContext::RangeError, why);
}

// JSON.stringify's replacer: the script's own replacer first, when it gave a
// function, then the look at every array that is about to be written.
QScriptValue stringifyReplacer(QScriptContext *context, QScriptEngine *engine)
{
    const QScriptValue data = context->callee().data();
    QScriptValue value = context->argument(1);
    QScriptValue own = data.property(QStringLiteral("replacer"));
    if (own.isFunction()) {
        value = own.call(context->thisObject(), QScriptValueList{context->argument(0), value});
        if (engine->hasUncaughtException())
            return value;
    }
    if (value.isArray()) {
        const double length = value.property(QStringLiteral("length")).toUInt32();
        if (length > kMaximumElements) {
            stop(context, engine, tooManyElements(data.property(QStringLiteral("name")).toString(), length, kMaximumElements));
            return engine->undefinedValue();
        }
    }
    // Every value about to be written passes here with its key: the text
    // made so far is at least their lengths together.
    double total = data.property(QStringLiteral("written")).toNumber()
        + std::max(0.0, textLength(engine, context->argument(0)));
    total += value.isString() ? textLength(engine, value) : 1;
    if (total > kMaximumTextLength) {
        stop(context, engine,
             tr("%1 was making a text of more than %2 characters; a built-in function makes at most %3")
                 .arg(data.property(QStringLiteral("name")).toString())
                 .arg(total, 0, 'f', 0)
                 .arg(kMaximumTextLength, 0, 'f', 0));
        return engine->undefinedValue();
    }
    QScriptValue(data).setProperty(QStringLiteral("written"), total);
    return value;
}

QScriptValue guardedBuiltin(QScriptContext *context, QScriptEngine *engine)
{
    const QScriptValue data = context->callee().data();
    QScriptValue original = data.property(QStringLiteral("original"));
    const QString name = data.property(QStringLiteral("name")).toString();
    const auto check = Check(data.property(QStringLiteral("check")).toInt32());
    if (context->isCalledAsConstructor())
        return context->throwError(QScriptContext::TypeError, tr("%1 is not a constructor").arg(name));
    QScriptValueList args;
    for (int i = 0; i < context->argumentCount(); ++i)
        args << context->argument(i);
    const QScriptValue thisValue = context->thisObject();
    const QString why = refusal(engine, check, name, thisValue, &args);
    if (engine->hasUncaughtException())
        return engine->uncaughtException();
    if (!why.isEmpty()) {
        stop(context, engine, why);
        return engine->undefinedValue();
    }
    // A list of names as replacer keeps its own meaning; only the array at
    // the top is looked at then (refusal()).
    if (check == Check::Stringify && !(args.size() >= 2 && args.at(1).isArray())) {
        QScriptValue replacer = engine->newFunction(stringifyReplacer, 2);
        QScriptValue replacerData = engine->newObject();
        replacerData.setProperty(QStringLiteral("replacer"), args.value(1));
        replacerData.setProperty(QStringLiteral("name"), name);
        replacerData.setProperty(QStringLiteral("written"), 0);
        replacer.setData(replacerData);
        while (args.size() < 2)
            args << engine->undefinedValue();
        args[1] = replacer;
    }
    // A call with a value that is no object as `this` would get the global
    // object instead: the built-in gets the value's object, as the engine
    // gives it to a built-in called the ordinary way.
    const bool primitive = thisValue.isString() || thisValue.isNumber() || thisValue.isBool();
    return original.call(primitive ? engine->toObject(thisValue) : thisValue, args);
}

} // namespace

void installBuiltinGuards(QScriptEngine *engine)
{
    const QScriptValue global = engine->globalObject();
    for (const Builtin &builtin : kBuiltins) {
        const QString holderName = QLatin1String(builtin.holder);
        QScriptValue holder = global.property(holderName);
        QString name = holderName + QLatin1Char('.');
        if (holderName != QLatin1String("JSON")) {
            holder = holder.property(QStringLiteral("prototype"));
            name += QStringLiteral("prototype.");
        }
        name += QLatin1String(builtin.name);
        const QScriptValue original = holder.property(QLatin1String(builtin.name));
        if (!original.isFunction())
            continue;
        QScriptValue wrapper = engine->newFunction(guardedBuiltin, original.property(QStringLiteral("length")).toInt32());
        QScriptValue data = engine->newObject();
        data.setProperty(QStringLiteral("original"), original);
        data.setProperty(QStringLiteral("name"), name);
        data.setProperty(QStringLiteral("check"), int(builtin.check));
        wrapper.setData(data);
        holder.setProperty(QLatin1String(builtin.name), wrapper);
    }
}
