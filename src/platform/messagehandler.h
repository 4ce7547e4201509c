#pragma once

#include <QString>
#include <QtGlobal>

class QMessageLogContext;

// The Qt message handler: "mm:ss.zzz Type: message" lines to the log sink.
void messageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message);

// The line the handler writes for a message: "mm:ss.zzz Type: text" and a line
// feed; a message of several lines gives one such line for each.
QString formatLogLine(QtMsgType type, const QString &formattedMessage);
