#pragma once

#include <QCoreApplication>
#include <QString>

// The command line's and the batch run's texts, translated in the context
// "main" in which the translations hold them.
inline QString tr(const char *text)
{
    return QCoreApplication::translate("main", text);
}
