#include "platform/messagehandler.h"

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
    // Every line of a message of several lines is a log line of its own, so
    // that each line of the log says when and how grave.
    const QString prefix = QTime::currentTime().toString(QStringLiteral("mm:ss.zzz ")) + QLatin1String(word);
    QString text = formattedMessage;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    while (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    QString lines;
    for (const QString &line : text.split(QLatin1Char('\n')))
        lines += prefix + line + QLatin1Char('\n');
    return lines;
}

void messageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    Platform::writeLogSink(formatLogLine(type, qFormatLogMessage(type, context, message)));
}
