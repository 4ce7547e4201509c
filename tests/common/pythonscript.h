#pragma once

// Runs a script in the system's Python (the one with ezdxf and scipy), for
// tests whose fixtures or checks come from another program.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

struct PythonResult
{
    bool ok = false;
    QByteArray output;
    QByteArray errors;
};

inline PythonResult runPython(const QString &script, const QStringList &arguments = QStringList(),
                              int timeoutMs = 120000)
{
    PythonResult result;
    QProcess python;
    python.start(QStringLiteral(KX_SYSTEM_PYTHON), QStringList{QStringLiteral("-c"), script} + arguments);
    if (!python.waitForFinished(timeoutMs)) {
        python.kill();
        python.waitForFinished(5000);
        result.errors = "python did not finish";
        return result;
    }
    result.output = python.readAllStandardOutput();
    result.errors = python.readAllStandardError();
    result.ok = python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0;
    return result;
}
