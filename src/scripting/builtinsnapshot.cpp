#include "scripting/builtinsnapshot.h"

#include <QScriptEngine>
#include <QScriptValueIterator>
#include <QSet>
#include <QtMath>

namespace {

// The global names of the language's own objects and functions.
const char *const kBuiltinGlobals[] = {
    "Object", "Function", "Array", "String", "Boolean", "Number", "Date", "RegExp", "Error", "EvalError",
    "RangeError", "ReferenceError", "SyntaxError", "TypeError", "URIError", "Math", "JSON", "parseInt",
    "parseFloat", "isNaN", "isFinite", "decodeURI", "decodeURIComponent", "encodeURI", "encodeURIComponent",
    "escape", "unescape", "NaN", "Infinity", "undefined",
};

// The same value, NaN being itself (strict equality says it is not).
bool sameValue(const QScriptValue &a, const QScriptValue &b)
{
    return a.strictlyEquals(b) || (a.isNumber() && b.isNumber() && qIsNaN(a.toNumber()) && qIsNaN(b.toNumber()));
}

} // namespace

BuiltinSnapshot::BuiltinSnapshot(QScriptEngine *engine)
    : m_engine(engine)
{
    const QScriptValue global = engine->globalObject();
    for (const char *name : kBuiltinGlobals) {
        const QString key = QLatin1String(name);
        const QScriptValue value = global.property(key);
        m_globals.append({key, value, global.propertyFlags(key)});
        if (!value.isObject())
            continue;
        m_holders.append({key, value, membersOf(value)});
        const QScriptValue prototype = value.property(QStringLiteral("prototype"));
        if (prototype.isObject())
            m_holders.append({key + QStringLiteral(".prototype"), prototype, membersOf(prototype)});
    }
}

QList<BuiltinSnapshot::Member> BuiltinSnapshot::membersOf(const QScriptValue &object)
{
    QList<Member> members;
    QScriptValueIterator it(object);
    while (it.hasNext()) {
        it.next();
        members.append({it.name(), it.value(), it.flags()});
    }
    return members;
}

QStringList BuiltinSnapshot::restoreMembers(const Holder &holder)
{
    QStringList restored;
    QScriptValue object = holder.object;
    QSet<QString> known;
    for (const Member &member : holder.members) {
        known.insert(member.name);
        if (sameValue(object.property(member.name, QScriptValue::ResolveLocal), member.value))
            continue;
        object.setProperty(member.name, member.value, member.flags);
        restored << holder.name + QLatin1Char('.') + member.name;
    }
    QStringList added;
    QScriptValueIterator it(object);
    while (it.hasNext()) {
        it.next();
        if (!known.contains(it.name()))
            added << it.name();
    }
    for (const QString &name : qAsConst(added)) {
        object.setProperty(name, QScriptValue());
        restored << holder.name + QLatin1Char('.') + name;
    }
    return restored;
}

QStringList BuiltinSnapshot::restore()
{
    QStringList restored;
    QScriptValue global = m_engine->globalObject();
    for (const Member &member : qAsConst(m_globals)) {
        if (sameValue(global.property(member.name, QScriptValue::ResolveLocal), member.value))
            continue;
        global.setProperty(member.name, member.value, member.flags);
        restored << member.name;
    }
    for (const Holder &holder : qAsConst(m_holders))
        restored << restoreMembers(holder);
    return restored;
}
