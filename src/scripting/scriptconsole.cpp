/*
 * Turns script calls into the console's text signals. printAllArguments puts four functions on a
 * script object, each carrying the console and a signal name as its data; a call reaches
 * emitJoined, which reads that data back, joins the arguments and emits the signal by name. dir
 * takes its own way and reports a value line by line on info.
 */
#include "scripting/scriptconsole.h"

#include <QScriptContext>
#include <QScriptEngine>
#include <QScriptValueIterator>
#include <QStringList>

namespace {

// log, info, warn or error (the signal named in the function's data) with
// all the arguments of the call as one text.
QScriptValue emitJoined(QScriptContext *context, QScriptEngine *engine)
{
    const QScriptValue data = context->callee().data();
    QObject *console = data.property(QStringLiteral("console")).toQObject();
    const QByteArray signal = data.property(QStringLiteral("signal")).toString().toLatin1();
    // A script can still hold the function after the console object is gone: the call then prints
    // nothing.
    if (!console)
        return engine->undefinedValue();
    QStringList parts;
    for (int i = 0; i < context->argumentCount(); ++i)
        parts << context->argument(i).toString();
    QMetaObject::invokeMethod(console, signal.constData(), Qt::DirectConnection,
                              Q_ARG(QString, parts.join(QLatin1Char(' '))));
    return engine->undefinedValue();
}

} // namespace

ScriptConsole::ScriptConsole(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("console"));
}

void ScriptConsole::dir(QScriptValue value)
{
    // A null made without an engine has no global object to list, so it goes on and is printed as
    // a plain null.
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
            // Line breaks become single blanks, so a member function () { return 1; } is shown on
            // one line as function { return 1; }.
            QString source = member.toString().simplified();
            source.remove(QStringLiteral("() "));
            Q_EMIT info(source);
        } else {
            Q_EMIT info(it.name() + QStringLiteral(": ") + member.toString());
        }
    }
}

void ScriptConsole::printAllArguments(QScriptValue face)
{
    QScriptEngine *engine = face.engine();
    if (!engine || !face.isObject())
        return;
    for (const char *signal : {"log", "info", "warn", "error"}) {
        QScriptValue function = engine->newFunction(emitJoined);
        QScriptValue data = engine->newObject();
        data.setProperty(QStringLiteral("console"), engine->newQObject(this));
        data.setProperty(QStringLiteral("signal"), QLatin1String(signal));
        function.setData(data);
        face.setProperty(QLatin1String(signal), function);
    }
}
