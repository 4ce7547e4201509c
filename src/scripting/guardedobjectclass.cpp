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
    QScriptValue::PropertyFlags flags() const override { return m_it.flags(); }

private:
    QScriptValueIterator m_it;
};

} // namespace

GuardedObjectClass::GuardedObjectClass(QScriptEngine *engine, QObject *object,
                                       QScriptEngine::QObjectWrapOptions options, Lock lock, QObject *parent)
    : QObject(parent)
    , QScriptClass(engine)
    , m_object(object)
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
    return m_lock ? m_lock(member) : QString();
}

bool GuardedObjectClass::isSlot(const QString &member) const
{
    if (!m_object)
        return false;
    // Only the slots the wrapper shows (a base class's may be hidden).
    if (!m_wrapper.property(member).isFunction())
        return false;
    const QMetaObject *meta = m_object->metaObject();
    const QByteArray name = member.toLatin1();
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() == QMetaMethod::Slot && method.name() == name)
            return true;
    }
    return false;
}

GuardedObjectClass::QueryFlags GuardedObjectClass::queryProperty(const QScriptValue &, const QScriptString &,
                                                                  QueryFlags flags, uint *)
{
    return flags & (HandlesReadAccess | HandlesWriteAccess);
}

QScriptValue GuardedObjectClass::property(const QScriptValue &, const QScriptString &name, uint)
{
    const QString member = name.toString();
    if (isSlot(member)) {
        QScriptValue function = engine()->newFunction(callGuardedSlot);
        QScriptValue data = engine()->newObject();
        data.setProperty(QStringLiteral("guard"), engine()->newQObject(this));
        data.setProperty(QStringLiteral("member"), member);
        function.setData(data);
        return function;
    }
    return m_wrapper.property(name);
}

void GuardedObjectClass::setProperty(QScriptValue &, const QScriptString &name, uint, const QScriptValue &value)
{
    const QString reason = refusal(name.toString());
    if (!reason.isEmpty()) {
        engine()->currentContext()->throwError(reason);
        return;
    }
    m_wrapper.setProperty(name, value);
}

QScriptValue::PropertyFlags GuardedObjectClass::propertyFlags(const QScriptValue &, const QScriptString &name, uint)
{
    return m_wrapper.propertyFlags(name);
}

QScriptClassPropertyIterator *GuardedObjectClass::newIterator(const QScriptValue &object)
{
    return new GuardedIterator(object, m_wrapper);
}
