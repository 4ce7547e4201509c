#include "scripting/scriptenginemanager.h"

#include "platform/documentfolders.h"
#include "platform/scriptbindings.h"
#include "scripting/scriptconsole.h"
#include "scripting/scriptconstructors.h"
#include "scripting/scriptengineagent.h"
#include "scripting/scriptmath.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScriptContext>
#include <QScriptEngine>
#include <QTimer>

namespace {

// Number of include evaluations in progress, over all engines (GUI thread only).
int includeDepth = 0;

const QScriptEngine::QObjectWrapOptions hostWrapOptions
    = QScriptEngine::ExcludeSuperClassContents | QScriptEngine::ExcludeDeleteLater;

// How often a running script lets the event loop run, and how often the
// runaway guard looks at it (milliseconds).
constexpr int processEventsInterval = 100;
constexpr int watchdogInterval = 250;

} // namespace

ScriptEngineManager::ScriptEngineManager(QObject *parent)
    : QObject(parent)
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
}

ScriptEngineManager::~ScriptEngineManager()
{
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

void ScriptEngineManager::beginRun()
{
    m_aborted = false;
    m_runClock.start();
    m_runClockStarted = true;
    if (!m_watchdog->isActive())
        m_watchdog->start();
}

QScriptValue ScriptEngineManager::evaluate(const QString &program, const QString &fileName, int lineNumber)
{
    const bool outermost = !m_engine->isEvaluating();
    if (outermost) {
        beginRun();
        m_runName = fileName;
    }
    ++m_runDepth;
    const QScriptValue result = m_engine->evaluate(program, fileName, lineNumber);
    --m_runDepth;
    if (outermost)
        m_lastRunAborted = m_aborted;
    return result;
}

QScriptValue ScriptEngineManager::call(QScriptValue function, const QScriptValue &thisObject,
                                       const QScriptValueList &args, const QString &what)
{
    if (m_engine->isEvaluating()) {
        ++m_runDepth;
        const QScriptValue result = function.call(thisObject, args);
        --m_runDepth;
        return result;
    }
    // The engine stops only evaluations (a bare call is neither watched nor
    // abortable), so an outermost call runs as a short evaluation of its own,
    // in a context that holds the function, its object and its arguments.
    QScriptContext *context = m_engine->pushContext();
    QScriptValue activation = context->activationObject();
    QScriptValue list = m_engine->newArray(uint(args.size()));
    for (int i = 0; i < args.size(); ++i)
        list.setProperty(quint32(i), args.at(i));
    activation.setProperty(QStringLiteral("__kxFunction"), function);
    activation.setProperty(QStringLiteral("__kxThis"), thisObject.isObject() ? thisObject : m_engine->globalObject());
    activation.setProperty(QStringLiteral("__kxArguments"), list);
    beginRun();
    m_runName = what;
    ++m_runDepth;
    const QScriptValue result = m_engine->evaluate(QStringLiteral("__kxFunction.apply(__kxThis, __kxArguments)"));
    --m_runDepth;
    m_lastRunAborted = m_aborted;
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
        m_runClockStarted = false;
        return;
    }
    if (!m_runClockStarted) {
        // A run started outside evaluate() and call(): time it from now.
        m_runClock.start();
        m_runClockStarted = true;
        m_aborted = false;
        m_runName.clear();
        return;
    }
    if (m_aborted || m_runClock.elapsed() < m_timeLimitMs)
        return;
    m_aborted = true;
    const QString text = m_runName.isEmpty()
        ? tr("The script was stopped: it was still running after %1 seconds.").arg(m_timeLimitMs / 1000.0)
        : tr("The script was stopped in %1: it was still running after %2 seconds.")
              .arg(m_runName)
              .arg(m_timeLimitMs / 1000.0);
    Q_EMIT m_console->error(text);
    qCritical() << "Script error:" << text;
    m_engine->abortEvaluation(QScriptValue(text));
}
