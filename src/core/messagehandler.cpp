#include "core/messagehandler.h"

#include "platform/logsink.h"

#include <QTime>

QString formatLogLine(QtMsgType type, const QString &formattedMessage)
{
    const char *word = "Debug: ";
    switch (type) {
    case QtDebugMsg:
        word = "Debug: ";
        break;
    case QtWarningMsg:
        word = "Warning: ";
        break;
    case QtCriticalMsg:
        word = "Critical: ";
        break;
    case QtFatalMsg:
        word = "Fatal: ";
        break;
    case QtInfoMsg:
        word = "Information: ";
        break;
    }
    return QTime::currentTime().toString(QStringLiteral("mm:ss.zzz ")) + QLatin1String(word)
        + formattedMessage + QLatin1Char('\n');
}

void messageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    Platform::writeLogSink(formatLogLine(type, qFormatLogMessage(type, context, message)));
}
