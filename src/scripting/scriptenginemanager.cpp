#include "scripting/scriptenginemanager.h"

#include "scripting/scriptconsole.h"

#include <QScriptEngine>

ScriptEngineManager::ScriptEngineManager(QObject *parent)
    : QObject(parent)
    , m_engine(new QScriptEngine(this))
    , m_console(new ScriptConsole(this))
{
    m_engine->globalObject().setProperty(QStringLiteral("console"), m_engine->newQObject(m_console));
}

ScriptEngineManager::~ScriptEngineManager() = default;
