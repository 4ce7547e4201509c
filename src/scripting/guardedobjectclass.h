#pragma once

#include <QObject>
#include <QPointer>
#include <QScriptClass>
#include <QScriptEngine>
#include <QScriptValue>

#include <functional>

// The script face of a model object: reads, signals and invokables go to the
// object's own wrapper; writing a property, or calling one of the object's
// slots, is refused while the lock names a reason.  The refusal is thrown as
// a script error, which the console shows.
class GuardedObjectClass : public QObject, public QScriptClass
{
    Q_OBJECT
public:
    // The reason a script may not change `member` now; empty when it may.
    using Lock = std::function<QString(const QString &member)>;

    GuardedObjectClass(QScriptEngine *engine, QObject *object, QScriptEngine::QObjectWrapOptions options,
                       Lock lock, QObject *parent = nullptr);

    // The script value that stands for the object.
    QScriptValue instance() const { return m_instance; }

    QueryFlags queryProperty(const QScriptValue &object, const QScriptString &name, QueryFlags flags,
                             uint *id) override;
    QScriptValue property(const QScriptValue &object, const QScriptString &name, uint id) override;
    void setProperty(QScriptValue &object, const QScriptString &name, uint id, const QScriptValue &value) override;
    QScriptValue::PropertyFlags propertyFlags(const QScriptValue &object, const QScriptString &name,
                                              uint id) override;
    QScriptClassPropertyIterator *newIterator(const QScriptValue &object) override;
    QString name() const override;

    QString refusal(const QString &member) const;
    QScriptValue wrapper() const { return m_wrapper; }

private:
    bool isSlot(const QString &member) const;

    QPointer<QObject> m_object;
    QScriptValue m_wrapper;
    QScriptValue m_instance;
    Lock m_lock;
};
