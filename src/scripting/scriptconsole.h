#pragma once

#include <QObject>
#include <QScriptValue>

// The script engine's "console" object: what scripts and the model report to
// the user goes out through these signals to the document window's console.
// Scripts call the signals as functions (console.log("text")).
class ScriptConsole : public QObject
{
    Q_OBJECT
public:
    explicit ScriptConsole(QObject *parent = nullptr);

    // Lists a value and its own properties on the info signal; null lists the
    // global object.
    Q_INVOKABLE void dir(QScriptValue value);

Q_SIGNALS:
    void log(const QString &text);
    void error(const QString &text);
    void warn(const QString &text);
    void info(const QString &text);
    void clear();
};
