#pragma once

#include <QObject>
#include <QScriptContext>
#include <QScriptEngine>

// Registers the script class T* with the engine: its prototype object (a
// variant holding a null T*, chained to the default QObject* prototype) becomes
// the default prototype of T*, values convert by wrapping and by qobject_cast,
// and the returned constructor function carries the prototype.
template<typename T>
QScriptValue registerScriptClass(QScriptEngine *engine, QScriptEngine::FunctionSignature construct)
{
    const int typeId = qMetaTypeId<T *>();
    engine->setDefaultPrototype(typeId, QScriptValue());
    QScriptValue prototype = engine->newVariant(QVariant::fromValue(static_cast<T *>(nullptr)));
    prototype.setPrototype(engine->defaultPrototype(qMetaTypeId<QObject *>()));
    // The variant's own valueOf accepts only variants, so "x " + object would
    // throw: an object is its own value, as in plain script objects, and
    // converts to text through its toString().
    prototype.setProperty(QStringLiteral("valueOf"),
                          engine->newFunction(+[](QScriptContext *context, QScriptEngine *) {
                              return context->thisObject();
                          }),
                          QScriptValue::SkipInEnumeration);
    qScriptRegisterMetaType<T *>(
        engine,
        [](QScriptEngine *e, T *const &object) {
            return e->newQObject(object, QScriptEngine::QtOwnership, QScriptEngine::PreferExistingWrapperObject);
        },
        [](const QScriptValue &value, T *&object) { object = qobject_cast<T *>(value.toQObject()); },
        prototype);
    return engine->newFunction(construct, prototype, 0);
}
