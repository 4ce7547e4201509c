#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QScriptValue>
#include <QScriptValueList>

class QScriptEngine;
class QTimer;
class ScriptConsole;
class ScriptEngineAgent;

// Hosts a document's script engine: builds the scripting environment once (the
// Qt bindings, the console, the geometry constructors and natives, the Math
// helpers, import and include as global functions) and reports every uncaught
// script exception on the console through its agent.
//
// A script that runs longer than timeLimit() is stopped with a console
// message; while a script runs the engine keeps processing events, so the
// studio stays responsive.
class ScriptEngineManager : public QObject
{
    Q_OBJECT
public:
    explicit ScriptEngineManager(QObject *parent = nullptr);
    ~ScriptEngineManager() override;

    QScriptEngine *engine() const { return m_engine; }
    ScriptConsole *console() const { return m_console; }

    // Evaluation and calls with the runaway guard restarted for this run.
    // `what` names the script and the function for the message of a stopped
    // call, such as "rotor.js, rotor.getGeometry".
    QScriptValue evaluate(const QString &program, const QString &fileName = QString(), int lineNumber = 1);
    QScriptValue call(QScriptValue function, const QScriptValue &thisObject,
                      const QScriptValueList &args = QScriptValueList(), const QString &what = QString());
    // True when the last run through evaluate() or call() was stopped.
    bool lastRunAborted() const { return m_lastRunAborted; }
    // How many runs through evaluate() and call() are in progress, one inside
    // another (a timer may start a run while the event loop turns in one).
    int runDepth() const { return m_runDepth; }

    int timeLimit() const { return m_timeLimitMs; }
    void setTimeLimit(int milliseconds) { m_timeLimitMs = milliseconds; }

    // Called by the agent whenever a script starts running.
    void armWatchdog();

protected:
    Q_INVOKABLE QScriptValue import(QScriptValue value);
    Q_INVOKABLE QScriptValue include(QScriptValue value);

private:
    void importExtension(const QString &name);
    void checkRunaway();
    void beginRun();

    QScriptEngine *m_engine = nullptr;
    ScriptEngineAgent *m_agent = nullptr;
    ScriptConsole *m_console = nullptr;
    QTimer *m_watchdog = nullptr;
    QElapsedTimer m_runClock;
    bool m_runClockStarted = false;
    bool m_aborted = false;
    bool m_lastRunAborted = false;
    int m_runDepth = 0;
    // What the outermost run is, for the message when it is stopped.
    QString m_runName;
    int m_timeLimitMs = 5000;
};
