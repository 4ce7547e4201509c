#pragma once

#include <QObject>
#include <QScriptValue>
#include <QScriptValueList>
#include <QSet>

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
// message naming the script, the function and the row; while a script runs
// the engine keeps processing events, so the studio stays responsive.  The
// engine looks at the clock between statements and whenever an exception is
// thrown, so recursion without any loop is stopped as well; built-in functions,
// which run to their end once called, refuse work that would outlast the limit
// before they start (scriptbuiltinguards.h).
//
// A script whose memory grows past memoryLimit() is stopped the same way: the
// agent compares, between every two statements, the memory the process holds
// (looked at by ScriptMemoryWatch) with what it held when the run began.  A
// single statement that makes one text far longer than the bound (the engine
// joins texts lazily and builds the whole text when it is read) still runs to
// its end before it is stopped; built-in functions refuse texts past their
// own bound before they start.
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
    //
    // A call may belong to a group (the calls of one side's script): once a
    // call of the group is stopped, the group stays stopped until
    // forgetStoppedGroup(); a call of it still running (one the stopped call
    // ran inside, while the event loop turned) is stopped too, without a
    // message of its own.
    QScriptValue call(QScriptValue function, const QScriptValue &thisObject,
                      const QScriptValueList &args = QScriptValueList(), const QString &what = QString(),
                      const QString &group = QString());
    bool isGroupStopped(const QString &group) const { return m_stoppedGroups.contains(group); }
    void forgetStoppedGroup(const QString &group) { m_stoppedGroups.remove(group); }
    // True when the last run through evaluate() or call() was stopped.
    bool lastRunAborted() const { return m_lastRunAborted; }
    // True from the moment the running script is stopped until its run ends.
    bool isStopping() const { return m_run.aborted; }
    // How many runs through evaluate() and call() are in progress, one inside
    // another (a timer may start a run while the event loop turns in one).
    // Each has its own time limit, without the time of the runs inside it,
    // and a run inside another is stopped alone.
    int runDepth() const { return m_runDepth; }

    int timeLimit() const { return m_timeLimitMs; }
    void setTimeLimit(int milliseconds) { m_timeLimitMs = milliseconds; }
    // What the time limit is measured on: the processor time of the calling
    // thread (the one that runs the scripts), in ms.  A runaway script is
    // known by the work it does, so a busy machine stops no sound script.
    static qint64 runClock();
    // Bytes by which the process's memory may grow during one run.
    qint64 memoryLimit() const { return m_memoryLimitBytes; }
    void setMemoryLimit(qint64 bytes) { m_memoryLimitBytes = bytes; }
    // The memory limit of the managers made from now on: kMemoryLimitBytes,
    // or a lower bound the process was started with (main.cpp); a bound
    // above kMemoryLimitBytes is not taken.
    static constexpr qint64 kMemoryLimitBytes = qint64(512) << 20;
    static qint64 defaultMemoryLimit();
    static void lowerDefaultMemoryLimit(qint64 bytes);

    // Called by the agent whenever a script starts running.
    void armWatchdog();
    // Called by the agent between statements and when an exception is
    // thrown: stops a run that is past the limit.  (The event loop does not
    // turn here: the engine is not ready for other runs at these points.)
    void checkRun();
    // Called by the agent between statements: a stopped run that still runs
    // lost its stop to an exception already on its way (a stack overflow the
    // script catches) and is stopped again.
    void repeatStop();
    // Where the running script is, for a message: its file or call and the
    // innermost script function with its row, such as "rotor.js,
    // rotor.getGeometry, function f, row 3"; "" outside any script and for a
    // statement of the console outside any named function.
    QString placeText() const;

    // Stops the running script at once with the message "The script was
    // stopped in <script and function>: <reason>."  A script cannot catch it.
    // False when no run can be stopped (the engine is not evaluating).
    bool stopRun(const QString &reason);

protected:
    Q_INVOKABLE QScriptValue import(QScriptValue value);
    Q_INVOKABLE QScriptValue include(QScriptValue value);

private:
    // One run through evaluate() or call().
    struct Run
    {
        QString name; // the script, or the script and the function
        QString group; // the group of a call, if any
        qint64 start = 0; // on runClock(), without the time of runs inside it
        qint64 memoryBase = -1; // the process's memory when it began; -1 unknown
        bool started = false;
        bool aborted = false;
        bool stopForMemory = false;
        QString stopText; // the message it was stopped with
    };

    void importExtension(const QString &name);
    void checkRunaway();
    // Starts a run and returns the run it interrupts.
    Run beginRun(const QString &name);
    void endRun(const Run &outer);
    // Starts the clock of a run that began outside evaluate() and call();
    // false when it had to.
    bool runClockStarted();
    // Where the running script is: its file or call and the innermost script
    // function with its row, such as "rotor.js, rotor.getGeometry (function
    // f, row 3)".
    QString runPlace() const;
    // The innermost script function with its row ("function f, row 3", "row
    // 3"), "" when no script function runs; `named` tells whether the
    // function has a name.
    QString functionPlace(bool *named = nullptr) const;
    // The memory watch looks while this manager has a run on.
    void watchMemory(bool on);
    // Stops a run whose memory grew past the limit; true when it did.
    bool checkMemory();
    // Stops, without a message, a call whose group was stopped; true when it did.
    bool stopIfGroupStopped();

    QScriptEngine *m_engine = nullptr;
    ScriptEngineAgent *m_agent = nullptr;
    ScriptConsole *m_console = nullptr;
    QTimer *m_watchdog = nullptr;
    Run m_run;
    // Hook calls since the clock was last read.
    int m_hookCalls = 0;
    bool m_lastRunAborted = false;
    int m_runDepth = 0;
    int m_timeLimitMs = 5000;
    qint64 m_memoryLimitBytes = kMemoryLimitBytes;
    bool m_memoryWatched = false;
    QSet<QString> m_stoppedGroups;
};
