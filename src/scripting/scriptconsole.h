#pragma once

#include <QObject>
#include <QScriptValue>

// The script engine's "console" object: what scripts and the model report to
// the user goes out through these signals to the document window's console.
// Scripts call the signals as functions (console.log("text", value)).
class ScriptConsole : public QObject
{
    Q_OBJECT
public:
    explicit ScriptConsole(QObject *parent = nullptr);

    // Lists a value and its own properties on the info signal; null lists the
    // global object.
    Q_INVOKABLE void dir(QScriptValue value);

    // Makes log, info, warn and error of the console's script value print
    // all their arguments, separated by blanks, as one message (a signal
    // called from a script takes only its first).
    void printAllArguments(QScriptValue face);

Q_SIGNALS:
    void log(const QString &text);
    void error(const QString &text);
    void warn(const QString &text);
    void info(const QString &text);
    void clear();
};
