#include "scripting/scriptconsole.h"

#include <QScriptEngine>
#include <QScriptValueIterator>

ScriptConsole::ScriptConsole(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("console"));
}

void ScriptConsole::dir(QScriptValue value)
{
    if (value.isNull() && value.engine())
        value = value.engine()->globalObject();
    if (!value.isValid()) {
        Q_EMIT info(QStringLiteral("invalid"));
        return;
    }
    if (value.isUndefined()) {
        Q_EMIT info(QStringLiteral("undefined"));
        return;
    }
    Q_EMIT info(value.toString());
    QScriptValueIterator it(value);
    while (it.hasNext()) {
        it.next();
        const QScriptValue member = it.value();
        if (member.isFunction()) {
            QString source = member.toString().simplified();
            source.remove(QStringLiteral("() "));
            Q_EMIT info(source);
        } else {
            Q_EMIT info(it.name() + QStringLiteral(": ") + member.toString());
        }
    }
}
