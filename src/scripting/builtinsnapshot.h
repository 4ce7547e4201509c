#pragma once

#include <QList>
#include <QScriptValue>
#include <QString>
#include <QStringList>

class QScriptEngine;

// The standard built-in objects of a script engine (Object, Array, Math,
// JSON, ... and the constructors' prototypes) as they are when the snapshot is
// taken.  restore() puts back every member replaced, deleted or added since,
// and the globals that name them, so that what a console statement did to the
// language's own objects does not reach the geometry scripts.
class BuiltinSnapshot
{
public:
    explicit BuiltinSnapshot(QScriptEngine *engine);

    // The names put back ("Array.prototype.push"), empty when nothing changed.
    QStringList restore();

private:
    struct Member
    {
        QString name;
        QScriptValue value;
        QScriptValue::PropertyFlags flags;
    };
    struct Holder
    {
        QString name;
        QScriptValue object;
        QList<Member> members;
    };
    static QList<Member> membersOf(const QScriptValue &object);
    static QStringList restoreMembers(const Holder &holder);

    QScriptEngine *m_engine;
    QList<Member> m_globals;
    QList<Holder> m_holders;
};
