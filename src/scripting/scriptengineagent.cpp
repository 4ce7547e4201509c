#include "scripting/scriptengineagent.h"

#include "scripting/scriptconsole.h"
#include "scripting/scriptenginemanager.h"

#include <QCoreApplication>
#include <QDebug>
#include <QScriptEngine>

ScriptEngineAgent::ScriptEngineAgent(QScriptEngine *engine, ScriptEngineManager *manager)
    : QScriptEngineAgent(engine)
    , m_manager(manager)
{
}

ScriptEngineAgent::~ScriptEngineAgent() = default;

void ScriptEngineAgent::exceptionThrow(qint64 scriptId, const QScriptValue &exception, bool hasHandler)
{
    Q_UNUSED(scriptId)
    if (!m_manager)
        return;
    // A run that catches its own exceptions may never reach a statement
    // boundary that is not another throw.
    m_manager->checkRun();
    // The stop of a run travels as an exception too: its message is out.
    if (hasHandler || m_manager->isStopping())
        return;
    QString text;
    const qint32 line = exception.property(QStringLiteral("lineNumber")).toInt32();
    if (line > 0)
        text += QCoreApplication::translate("QObject", "Row %1. ").arg(line);
    text += exception.toString();
    // Named as a stopped script is: the script, the call and the function.
    const QString place = m_manager->placeText();
    if (!place.isEmpty())
        text = QCoreApplication::translate("QObject", "%1 (in %2)").arg(text, place);
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    Q_EMIT m_manager->console()->error(text);
    qCritical() << "Script error:" << text;
}

void ScriptEngineAgent::contextPush()
{
    // Every evaluation and call pushes a context: a cheap moment to arm the
    // watchdog that stops runaway scripts.
    if (m_manager)
        m_manager->armWatchdog();
}

void ScriptEngineAgent::positionChange(qint64 scriptId, int lineNumber, int columnNumber)
{
    Q_UNUSED(scriptId)
    Q_UNUSED(lineNumber)
    Q_UNUSED(columnNumber)
    if (!m_manager)
        return;
    if (m_manager->isStopping())
        m_manager->repeatStop();
    else
        m_manager->checkRun();
}
