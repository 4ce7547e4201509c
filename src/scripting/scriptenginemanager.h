#pragma once

#include <QObject>

class QScriptEngine;
class ScriptConsole;

// Hosts a document's script engine and its console.
class ScriptEngineManager : public QObject
{
    Q_OBJECT
public:
    explicit ScriptEngineManager(QObject *parent = nullptr);
    ~ScriptEngineManager() override;

    QScriptEngine *engine() const { return m_engine; }
    ScriptConsole *console() const { return m_console; }

private:
    QScriptEngine *m_engine = nullptr;
    ScriptConsole *m_console = nullptr;
};
