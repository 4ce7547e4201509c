#include "scripting/guardedobjectclass.h"

#include <QMetaMethod>
#include <QScriptClassPropertyIterator>
#include <QScriptContext>
#include <QScriptValueIterator>

namespace {

// A slot of the object, called through the guard: refused while locked,
// otherwise run by the object's own wrapper.
QScriptValue callGuardedSlot(QScriptContext *context, QScriptEngine *engine)
{
    const QScriptValue data = context->callee().data();
    auto *guard = qobject_cast<GuardedObjectClass *>(data.property(QStringLiteral("guard")).toQObject());
    const QString member = data.property(QStringLiteral("member")).toString();
    if (!guard)
        return engine->undefinedValue();
    const QString reason = guard->refusal(member);
    if (!reason.isEmpty())
        return context->throwError(reason);
    QScriptValueList args;
    for (int i = 0; i < context->argumentCount(); ++i)
        args << context->argument(i);
    const QScriptValue wrapper = guard->wrapper();
    return wrapper.property(member).call(wrapper, args);
}

// A signal of the object called by a script: refused.
QScriptValue refuseSignal(QScriptContext *context, QScriptEngine *)
{
    return context->throwError(context->callee().data().property(QStringLiteral("refusal")).toString());
}

// connect or disconnect of a signal's face: those of the signal itself.
QScriptValue forwardToSignal(QScriptContext *context, QScriptEngine *)
{
    const QScriptValue data = context->callee().data();
    const QScriptValue signal = data.property(QStringLiteral("signal"));
    QScriptValueList args;
    for (int i = 0; i < context->argumentCount(); ++i)
        args << context->argument(i);
    return signal.property(data.property(QStringLiteral("method")).toString()).call(signal, args);
}

// Walks the wrapper's own properties.
class GuardedIterator : public QScriptClassPropertyIterator
{
public:
    GuardedIterator(const QScriptValue &object, const QScriptValue &wrapper)
        : QScriptClassPropertyIterator(object)
        , m_it(wrapper)
    {
    }
    bool hasNext() const override { return m_it.hasNext(); }
    void next() override { m_it.next(); }
    bool hasPrevious() const override { return m_it.hasPrevious(); }
    void previous() override { m_it.previous(); }
    void toFront() override { m_it.toFront(); }
    void toBack() override { m_it.toBack(); }
    QScriptString name() const override { return m_it.scriptName(); }
    QScriptValue::PropertyFlags flags() const override
    {
        return m_it.flags() & ~(QScriptValue::PropertyGetter | QScriptValue::PropertySetter);
    }

private:
    QScriptValueIterator m_it;
};

} // namespace

GuardedObjectClass::GuardedObjectClass(QScriptEngine *engine, QObject *object,
                                       QScriptEngine::QObjectWrapOptions options, Lock lock, QObject *parent)
    : QObject(parent)
    , QScriptClass(engine)
    , m_object(object)
    , m_options(options)
    , m_lock(std::move(lock))
{
    m_wrapper = engine->newQObject(object, QScriptEngine::QtOwnership, options);
    m_instance = engine->newObject(this);
}

QString GuardedObjectClass::name() const
{
    return m_object ? QString::fromLatin1(m_object->metaObject()->className()) : QString();
}

QString GuardedObjectClass::refusal(const QString &member) const
{
    return m_lock && m_object ? m_lock(m_object, member) : QString();
}

int GuardedObjectClass::methodType(const QString &member) const
{
    if (!m_object)
        return -1;
    // Only the methods the wrapper shows (a base class's may be hidden).
    if (!m_wrapper.property(member).isFunction())
        return -1;
    const QMetaObject *meta = m_object->metaObject();
    const QByteArray name = member.toLatin1();
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.name() == name)
            return method.methodType();
    }
    return -1;
}

QString GuardedObjectClass::redefinitionRefusal(const QString &member) const
{
    const QString object = m_object ? m_object->objectName() : QString();
    if (member == QLatin1String("__proto__"))
        return tr("The prototype of %1 cannot be changed.").arg(object);
    // A method or an object reached through this one is no value: a plain
    // value in its place would hide it from every later statement.
    const QScriptValue current = m_wrapper.property(member);
    if (current.isFunction() || current.isQObject())
        return tr("%1.%2 cannot be redefined.").arg(object, member);
    return QString();
}

QScriptValue GuardedObjectClass::signalFace(const QString &member)
{
    // A change signal of the model says what the model holds: a script that
    // sent one would have the fields that listen show a value the model does
    // not hold.  Scripts may still connect to it.
    QScriptValue face = engine()->newFunction(refuseSignal);
    QScriptValue data = engine()->newObject();
    data.setProperty(QStringLiteral("refusal"),
                     tr("%1.%2 is sent by the model only.").arg(m_object ? m_object->objectName() : QString(), member));
    face.setData(data);
    const QScriptValue signal = m_wrapper.property(member);
    for (const QString &method : {QStringLiteral("connect"), QStringLiteral("disconnect")}) {
        QScriptValue forward = engine()->newFunction(forwardToSignal);
        QScriptValue target = engine()->newObject();
        target.setProperty(QStringLiteral("signal"), signal);
        target.setProperty(QStringLiteral("method"), method);
        forward.setData(target);
        face.setProperty(method, forward);
    }
    return face;
}

QScriptValue GuardedObjectClass::faceOf(QObject *object)
{
    QPointer<GuardedObjectClass> &face = m_faces[object];
    if (!face || face->object() != object)
        face = new GuardedObjectClass(engine(), object, m_options, m_lock, this);
    return face->instance();
}

GuardedObjectClass::QueryFlags GuardedObjectClass::queryProperty(const QScriptValue &, const QScriptString &,
                                                                  QueryFlags flags, uint *)
{
    return flags & (HandlesReadAccess | HandlesWriteAccess);
}

QScriptValue GuardedObjectClass::property(const QScriptValue &, const QScriptString &name, uint)
{
    const QString member = name.toString();
    const int type = methodType(member);
    if (type == QMetaMethod::Slot) {
        QScriptValue function = engine()->newFunction(callGuardedSlot);
        QScriptValue data = engine()->newObject();
        data.setProperty(QStringLiteral("guard"), engine()->newQObject(this));
        data.setProperty(QStringLiteral("member"), member);
        function.setData(data);
        return function;
    }
    if (type == QMetaMethod::Signal)
        return signalFace(member);
    const QScriptValue value = m_wrapper.property(name);
    if (QObject *reached = value.isQObject() ? value.toQObject() : nullptr)
        return faceOf(reached);
    return value;
}

void GuardedObjectClass::setProperty(QScriptValue &, const QScriptString &name, uint, const QScriptValue &value)
{
    const QString member = name.toString();
    QString reason = refusal(member);
    if (reason.isEmpty())
        reason = redefinitionRefusal(member);
    if (reason.isEmpty() && !value.isValid())
        reason = tr("%1.%2 cannot be deleted.").arg(m_object ? m_object->objectName() : QString(), member);
    if (!reason.isEmpty()) {
        engine()->currentContext()->throwError(reason);
        return;
    }
    m_wrapper.setProperty(name, value);
}

QScriptValue::PropertyFlags GuardedObjectClass::propertyFlags(const QScriptValue &, const QScriptString &name, uint)
{
    // The wrapper describes its properties as getter and setter pairs, but
    // property() hands out their values: told so, Qt Script would take a
    // value for an accessor pair when a script asks for the property's
    // descriptor (Object.defineProperty does) and crash.  Every member is a
    // value that stays: never deleted and never redefined through a
    // descriptor; assignments still reach setProperty.
    const QScriptValue::PropertyFlags flags = m_wrapper.propertyFlags(name)
        & ~(QScriptValue::PropertyGetter | QScriptValue::PropertySetter);
    return flags | QScriptValue::Undeletable | QScriptValue::ReadOnly;
}

QScriptClassPropertyIterator *GuardedObjectClass::newIterator(const QScriptValue &object)
{
    return new GuardedIterator(object, m_wrapper);
}
