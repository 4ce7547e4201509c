#pragma once

// The benches print their figures on standard output; of the studio's log
// only what went wrong reaches standard error.

#include <QTextStream>
#include <QtGlobal>

inline void logCriticalMessagesOnly()
{
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            QTextStream(stderr) << message << '\n';
    });
}
