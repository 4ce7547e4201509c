#pragma once

#include <QScriptEngineAgent>

class ScriptEngineManager;

// The engine's only agent: reports every exception that no script handler
// catches on the document's console, and watches for scripts that run away:
// between statements and at every exception it lets the manager look at the
// clock, so a run is stopped where it has no loop (recursion, exceptions
// caught and thrown again at the stack limit).
// Natives that have only their engine reach the console through it
// (QScriptEngine::agent(), a dynamic cast, manager(), console()).
class ScriptEngineAgent : public QScriptEngineAgent
{
public:
    ScriptEngineAgent(QScriptEngine *engine, ScriptEngineManager *manager);
    ~ScriptEngineAgent() override;

    ScriptEngineManager *manager() const { return m_manager; }

    void exceptionThrow(qint64 scriptId, const QScriptValue &exception, bool hasHandler) override;
    void contextPush() override;
    void positionChange(qint64 scriptId, int lineNumber, int columnNumber) override;

private:
    ScriptEngineManager *m_manager = nullptr;
};
