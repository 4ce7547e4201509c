#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QScriptClass>
#include <QScriptEngine>
#include <QScriptValue>

#include <functional>

// The script face of a model object: reads and invokables go to the object's
// own wrapper; writing a property, or calling one of the object's slots, is
// refused while the lock names a reason; its signals can be connected to but
// are sent by the model only.  A refusal is thrown as a script error, which
// the console shows.
//
// The face never changes shape: its members cannot be deleted, redefined
// (Object.defineProperty, __defineGetter__, a new prototype) or replaced by a
// plain value, so that a script always reads what the model holds.  Model
// objects reached through it (the document's children, such as its winding
// and materials) are handed out behind faces of their own under the same
// lock.
class GuardedObjectClass : public QObject, public QScriptClass
{
    Q_OBJECT
public:
    // The reason a script may not change `member` of `object` now; empty
    // when it may.
    using Lock = std::function<QString(const QObject *object, const QString &member)>;

    GuardedObjectClass(QScriptEngine *engine, QObject *object, QScriptEngine::QObjectWrapOptions options,
                       Lock lock, QObject *parent = nullptr);

    // The script value that stands for the object.
    QScriptValue instance() const { return m_instance; }
    QObject *object() const { return m_object; }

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
    // The QMetaMethod::MethodType of a method the wrapper shows; -1 for
    // anything else.
    int methodType(const QString &member) const;
    // What a script gets for a signal: connect and disconnect work, a call
    // is refused.
    QScriptValue signalFace(const QString &member);
    // Why `member` may not take a new value at all: the prototype, a method
    // or an object reached through this one.
    QString redefinitionRefusal(const QString &member) const;
    // The face of a model object reached through this one.
    QScriptValue faceOf(QObject *object);

    QPointer<QObject> m_object;
    QScriptEngine::QObjectWrapOptions m_options;
    QScriptValue m_wrapper;
    QScriptValue m_instance;
    Lock m_lock;
    QHash<QObject *, QPointer<GuardedObjectClass>> m_faces;
};
