#include "scripting/scriptenginemanager.h"

#include "platform/documentfolders.h"
#include "platform/scriptbindings.h"
#include "scripting/scriptbuiltinguards.h"
#include "scripting/scriptconsole.h"
#include "scripting/scriptconstructors.h"
#include "scripting/scriptengineagent.h"
#include "scripting/scriptmath.h"
#include "scripting/scriptmemorywatch.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScriptContext>
#include <QScriptContextInfo>
#include <QScriptEngine>
#include <QTimer>

#include <atomic>
#include <ctime>

namespace {

// Number of include evaluations in progress, over all engines (GUI thread only).
int includeDepth = 0;

const QScriptEngine::QObjectWrapOptions hostWrapOptions
    = QScriptEngine::ExcludeSuperClassContents | QScriptEngine::ExcludeDeleteLater;

// How often a running script lets the event loop run, and how often the
// runaway guard looks at it (milliseconds).
constexpr int processEventsInterval = 100;
constexpr int watchdogInterval = 250;
// The agent's hooks come once a statement: the clock is read on every 64th.
constexpr int hookCallsPerCheck = 64;

std::atomic<qint64> defaultMemoryLimitBytes{ScriptEngineManager::kMemoryLimitBytes};

} // namespace

qint64 ScriptEngineManager::defaultMemoryLimit()
{
    return defaultMemoryLimitBytes.load();
}

void ScriptEngineManager::lowerDefaultMemoryLimit(qint64 bytes)
{
    if (bytes > 0 && bytes < kMemoryLimitBytes)
        defaultMemoryLimitBytes.store(bytes);
}

ScriptEngineManager::ScriptEngineManager(QObject *parent)
    : QObject(parent)
    , m_memoryLimitBytes(defaultMemoryLimit())
{
    m_engine = new QScriptEngine(this);
    m_agent = new ScriptEngineAgent(m_engine, this);
    m_console = new ScriptConsole(this);
    m_engine->setAgent(m_agent);
    m_engine->setProcessEventsInterval(processEventsInterval);

    m_watchdog = new QTimer(this);
    m_watchdog->setInterval(watchdogInterval);
    connect(m_watchdog, &QTimer::timeout, this, &ScriptEngineManager::checkRunaway);

    Platform::registerScriptBindings();
    importExtension(QStringLiteral("qt.core"));
    importExtension(QStringLiteral("qt.gui"));
    importExtension(QStringLiteral("qt.widgets"));

    QScriptValue global = m_engine->currentContext()->activationObject();
    global.setPrototype(m_engine->newQObject(this, QScriptEngine::QtOwnership, hostWrapOptions));
    global.setProperty(QStringLiteral("console"),
                       m_engine->newQObject(m_console, QScriptEngine::QtOwnership, hostWrapOptions));
    installScriptConstructors(m_engine);
    installMathExtensions(m_engine);
    installBuiltinGuards(m_engine);
}

ScriptEngineManager::~ScriptEngineManager()
{
    watchMemory(false);
    // The agent goes first; the engine and the console follow as children.
    m_engine->setAgent(nullptr);
    delete m_agent;
    m_agent = nullptr;
}

void ScriptEngineManager::importExtension(const QString &name)
{
    m_engine->importExtension(name);
    if (!m_engine->hasUncaughtException()) {
        qInfo() << "ScriptEngineManager import extension" << name;
        return;
    }
    const QString text = m_engine->uncaughtException().toString();
    qCritical() << text;
    Q_EMIT m_console->error(text);
    const QStringList backtrace = m_engine->uncaughtExceptionBacktrace();
    for (const QString &line : backtrace) {
        qCritical() << "  " << line;
        Q_EMIT m_console->error(QStringLiteral("   ") + line);
    }
    // Reported once: a stale exception must not fail the next import.
    m_engine->clearExceptions();
}

QScriptValue ScriptEngineManager::import(QScriptValue value)
{
    if (!value.isString())
        return QScriptValue(false);
    m_engine->importExtension(value.toString());
    if (m_engine->hasUncaughtException()) {
        Q_EMIT m_console->error(m_engine->uncaughtException().toString());
        m_engine->clearExceptions();
        return QScriptValue(false);
    }
    return QScriptValue(true);
}

QScriptValue ScriptEngineManager::include(QScriptValue value)
{
    QScriptValue result(false);
    if (!value.isString())
        return result;
    QScriptContext *context = m_engine->currentContext();
    const QString name = value.toString();
    QScriptValue global = m_engine->globalObject();

    // The including script's folder first, then the bundled scripts folder.
    QStringList folders;
    const QString base = global.property(QStringLiteral("includeBasePath")).toString();
    if (!base.isEmpty() && base != QLatin1String("undefined"))
        folders << base;
    if (!folders.contains(scriptsDirectory()))
        folders << scriptsDirectory();

    for (const QString &folder : qAsConst(folders)) {
        const QString path = QFileInfo(name).isRelative() ? folder + QDir::separator() + name : name;
        if (!QFileInfo(path).isFile())
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            Q_EMIT m_console->error(tr("Can't open this file %1 for reading.").arg(file.fileName()));
            return result;
        }
        const QString program = QString::fromUtf8(file.readAll());
        file.close();
        const QScriptSyntaxCheckResult check = QScriptEngine::checkSyntax(program);
        if (check.state() != QScriptSyntaxCheckResult::Valid) {
            Q_EMIT m_console->error(tr("Script '%1' has syntax error: %2 on line %3, column %4")
                                        .arg(path, check.errorMessage())
                                        .arg(check.errorLineNumber())
                                        .arg(check.errorColumnNumber()));
            return result;
        }
        const QString savedBase = global.property(QStringLiteral("includeBasePath")).toString();
        global.setProperty(QStringLiteral("includeBasePath"), QFileInfo(path).absolutePath());
        context->setActivationObject(global);
        context->setThisObject(global);
        ++includeDepth;
        global.setProperty(QStringLiteral("including"), true);
        result = m_engine->evaluate(program, path, 1);
        --includeDepth;
        global.setProperty(QStringLiteral("including"), includeDepth > 0);
        global.setProperty(QStringLiteral("includeBasePath"), savedBase);
        return result;
    }
    return context->throwError(QStringLiteral("include: cannot read file '%1'").arg(name));
}

// --- runs and the runaway guard -------------------------------------------------

ScriptEngineManager::Run ScriptEngineManager::beginRun(const QString &name)
{
    const Run outer = m_run;
    m_run = Run();
    m_run.name = name;
    m_run.start = runClock();
    m_run.started = true;
    watchMemory(true);
    m_run.memoryBase = ScriptMemoryWatch::lookNow();
    m_hookCalls = 0;
    if (!m_watchdog->isActive())
        m_watchdog->start();
    return outer;
}

void ScriptEngineManager::endRun(const Run &outer)
{
    m_lastRunAborted = m_run.aborted;
    const qint64 duration = runClock() - m_run.start;
    if (m_run.aborted && m_engine->isEvaluating()) {
        // The engine keeps a stop until its next evaluation begins: one of
        // nothing takes it, so that the run this one interrupted goes on.
        m_engine->evaluate(QString());
    }
    // What a run stopped for its memory made is garbage now: given back
    // before anything else runs.
    if (m_run.aborted && m_run.stopForMemory)
        m_engine->collectGarbage();
    m_run = outer;
    if (!m_run.started && m_runDepth == 0)
        watchMemory(false);
    // The time of the inner run is not the outer run's.
    if (m_run.started)
        m_run.start += duration;
}

qint64 ScriptEngineManager::runClock()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

bool ScriptEngineManager::runClockStarted()
{
    if (m_run.started)
        return true;
    // A run that began outside evaluate() and call(): time it from now.
    m_run = Run();
    m_run.start = runClock();
    m_run.started = true;
    watchMemory(true);
    m_run.memoryBase = ScriptMemoryWatch::lookNow();
    return false;
}

QScriptValue ScriptEngineManager::evaluate(const QString &program, const QString &fileName, int lineNumber)
{
    const Run outer = beginRun(fileName);
    ++m_runDepth;
    const QScriptValue result = m_engine->evaluate(program, fileName, lineNumber);
    --m_runDepth;
    endRun(outer);
    return result;
}

QScriptValue ScriptEngineManager::call(QScriptValue function, const QScriptValue &thisObject,
                                       const QScriptValueList &args, const QString &what, const QString &group)
{
    // The engine stops only evaluations (a bare call is neither watched nor
    // abortable), so a call runs as a short evaluation of its own, in a
    // context that holds the function, its object and its arguments.
    QScriptContext *context = m_engine->pushContext();
    QScriptValue activation = context->activationObject();
    QScriptValue list = m_engine->newArray(uint(args.size()));
    for (int i = 0; i < args.size(); ++i)
        list.setProperty(quint32(i), args.at(i));
    activation.setProperty(QStringLiteral("__kxFunction"), function);
    activation.setProperty(QStringLiteral("__kxThis"), thisObject.isObject() ? thisObject : m_engine->globalObject());
    activation.setProperty(QStringLiteral("__kxArguments"), list);
    const Run outer = beginRun(what);
    m_run.group = group;
    ++m_runDepth;
    const QScriptValue result = m_engine->evaluate(QStringLiteral("__kxFunction.apply(__kxThis, __kxArguments)"));
    --m_runDepth;
    endRun(outer);
    m_engine->popContext();
    return result;
}

void ScriptEngineManager::armWatchdog()
{
    if (!m_watchdog->isActive())
        m_watchdog->start();
}

void ScriptEngineManager::checkRunaway()
{
    if (!m_engine->isEvaluating()) {
        m_watchdog->stop();
        m_run.started = false;
        if (m_runDepth == 0)
            watchMemory(false);
        return;
    }
    if (!runClockStarted() || m_run.aborted || checkMemory() || runClock() - m_run.start < m_timeLimitMs)
        return;
    stopRun(tr("it was still running after %1 seconds").arg(m_timeLimitMs / 1000.0));
}

void ScriptEngineManager::watchMemory(bool on)
{
    if (on == m_memoryWatched)
        return;
    m_memoryWatched = on;
    if (on)
        ScriptMemoryWatch::runStarted();
    else
        ScriptMemoryWatch::runEnded();
}

bool ScriptEngineManager::checkMemory()
{
    if (m_run.aborted || m_run.memoryBase < 0)
        return false;
    const qint64 resident = ScriptMemoryWatch::residentBytes();
    if (resident - m_run.memoryBase <= m_memoryLimitBytes || !m_engine->isEvaluating())
        return false;
    m_run.stopForMemory = true;
    stopRun(tr("it took more than %1 MB of memory").arg(m_memoryLimitBytes >> 20));
    return true;
}

void ScriptEngineManager::checkRun()
{
    if (stopIfGroupStopped())
        return;
    // Memory can grow by half of all there is within a few statements (a
    // text doubled at each): looked at every time.
    if (checkMemory())
        return;
    if (++m_hookCalls < hookCallsPerCheck)
        return;
    m_hookCalls = 0;
    if (m_run.aborted || !m_engine->isEvaluating() || !runClockStarted())
        return;
    if (runClock() - m_run.start >= m_timeLimitMs)
        stopRun(tr("it was still running after %1 seconds").arg(m_timeLimitMs / 1000.0));
}

void ScriptEngineManager::repeatStop()
{
    if (m_run.aborted && m_engine->isEvaluating())
        m_engine->abortEvaluation(QScriptValue(m_run.stopText));
}

QString ScriptEngineManager::functionPlace(bool *named) const
{
    if (named)
        *named = false;
    for (QScriptContext *context = m_engine->currentContext(); context; context = context->parentContext()) {
        // Natives have no row; the code of a file or of a console statement
        // has one but no function.
        const QScriptContextInfo info(context);
        if (info.functionType() != QScriptContextInfo::ScriptFunction && info.lineNumber() <= 0)
            continue;
        if (!info.functionName().isEmpty()) {
            if (named)
                *named = true;
            return tr("function %1, row %2").arg(info.functionName()).arg(info.lineNumber());
        }
        if (info.lineNumber() > 0)
            return tr("row %1").arg(info.lineNumber());
        return QString();
    }
    return QString();
}

QString ScriptEngineManager::runPlace() const
{
    const QString function = functionPlace();
    if (m_run.name.isEmpty())
        return function;
    return function.isEmpty() ? m_run.name : QStringLiteral("%1 (%2)").arg(m_run.name, function);
}

QString ScriptEngineManager::placeText() const
{
    bool named = false;
    const QString function = functionPlace(&named);
    // A row alone, in a statement of the console, tells nothing new.
    if (m_run.name.isEmpty())
        return named ? function : QString();
    if (function.isEmpty())
        return m_run.name;
    return QStringLiteral("%1, %2").arg(m_run.name, function);
}

bool ScriptEngineManager::stopIfGroupStopped()
{
    // A call whose group was stopped while it waited (a call inside it, made
    // while the event loop turned) ends without a message of its own.
    if (m_stoppedGroups.isEmpty() || m_run.aborted || m_run.group.isEmpty() || !m_stoppedGroups.contains(m_run.group)
        || !m_engine->isEvaluating())
        return false;
    m_run.aborted = true;
    m_run.stopText = tr("The script was stopped in %1: another of its calls was stopped.").arg(runPlace());
    m_engine->abortEvaluation(QScriptValue(m_run.stopText));
    return true;
}

bool ScriptEngineManager::stopRun(const QString &reason)
{
    if (!m_engine->isEvaluating())
        return false;
    if (m_run.aborted || stopIfGroupStopped())
        return true;
    m_run.aborted = true;
    if (!m_run.group.isEmpty())
        m_stoppedGroups.insert(m_run.group);
    const QString place = runPlace();
    const QString text = place.isEmpty() ? tr("The script was stopped: %1.").arg(reason)
                                         : tr("The script was stopped in %1: %2.").arg(place, reason);
    m_run.stopText = text;
    Q_EMIT m_console->error(text);
    qCritical() << "Script error:" << text;
    m_engine->abortEvaluation(QScriptValue(text));
    return true;
}
