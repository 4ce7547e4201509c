#include "scripting/scriptconsole.h"

ScriptConsole::ScriptConsole(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("console"));
}
