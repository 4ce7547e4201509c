#pragma once

#include <QObject>

// The script engine's "console" object: what scripts and the model report to
// the user goes out through these signals to the document window's console.
class ScriptConsole : public QObject
{
    Q_OBJECT
public:
    explicit ScriptConsole(QObject *parent = nullptr);

Q_SIGNALS:
    void log(const QString &text);
    void error(const QString &text);
    void warn(const QString &text);
    void info(const QString &text);
    void clear();
};
