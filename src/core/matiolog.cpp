#include "core/matiolog.h"

#include <QDebug>
#include <QString>

#include <matio.h>

namespace {

void logMatioMessage(int level, char *message)
{
    const QString text = QStringLiteral("MAT file: %1").arg(QString::fromLocal8Bit(message).trimmed());
    if (level & (MATIO_LOG_LEVEL_ERROR | MATIO_LOG_LEVEL_CRITICAL))
        qCritical().noquote() << text;
    else if (level & MATIO_LOG_LEVEL_WARNING)
        qWarning().noquote() << text;
    else if (level & MATIO_LOG_LEVEL_MESSAGE)
        qInfo().noquote() << text;
    else
        qDebug().noquote() << text;
}

} // namespace

void routeMatioMessagesToLog()
{
    Mat_LogInitFunc("kestrix-studio", logMatioMessage);
}
