#include "scripting/accessordefinitions.h"

#include <QScriptContext>
#include <QScriptEngine>
#include <QScriptValue>

namespace {

// __defineGetter__ or __defineSetter__: the engine's own, kept in the
// function's data, unless the property of `this` may not be redefined.
QScriptValue definitionRespectingLocks(QScriptContext *context, QScriptEngine *)
{
    const QScriptValue self = context->thisObject();
    const QString name = context->argument(0).toString();
    if (self.isObject() && (self.propertyFlags(name, QScriptValue::ResolveLocal) & QScriptValue::Undeletable))
        return context->throwError(QScriptContext::TypeError,
                                   QStringLiteral("Cannot redefine the property %1.").arg(name));
    QScriptValueList args;
    for (int i = 0; i < context->argumentCount(); ++i)
        args << context->argument(i);
    // An error of the engine's own stays pending and reaches the caller.
    return context->callee().data().call(self, args);
}

} // namespace

void guardAccessorDefinitions(QScriptEngine *engine)
{
    if (!engine)
        return;
    QScriptValue prototype = engine->globalObject().property(QStringLiteral("Object")).property(QStringLiteral("prototype"));
    for (const QString &name : {QStringLiteral("__defineGetter__"), QStringLiteral("__defineSetter__")}) {
        const QScriptValue original = prototype.property(name);
        if (!original.isFunction())
            continue;
        QScriptValue guarded = engine->newFunction(definitionRespectingLocks, 2);
        guarded.setData(original);
        prototype.setProperty(name, guarded, QScriptValue::SkipInEnumeration);
    }
}
