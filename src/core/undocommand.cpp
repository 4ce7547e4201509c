#include "core/undocommand.h"

#include <QCoreApplication>
#include <QDebug>

int UndoCommand::s_silencedReplays = 0;
int UndoCommand::s_writingValues = 0;

UndoCommand::UndoCommand(const QString &text, QUndoCommand *parent)
    : QUndoCommand(text, parent)
{
}

UndoCommand::UndoCommand(QUndoCommand *parent)
    : QUndoCommand(parent)
{
}

UndoCommand::~UndoCommand() = default;

void UndoCommand::undo()
{
    if (!isReplaySilenced())
        qInfo() << QCoreApplication::translate("UndoCommand", ">>> Undo batch cmd") << text();
    QUndoCommand::undo();
}

void UndoCommand::redo()
{
    if (!isReplaySilenced())
        qInfo() << QCoreApplication::translate("UndoCommand", ">>> Redo batch cmd") << text();
    QUndoCommand::redo();
}

QJsonObject UndoCommand::toJson() const
{
    QJsonObject json;
    json.insert(QStringLiteral("type"), QStringLiteral("UndoCommand"));
    json.insert(QStringLiteral("text"), text());
    return json;
}

UndoCommand::ReplayGuard::ReplayGuard()
{
    ++s_silencedReplays;
}

UndoCommand::ReplayGuard::~ReplayGuard()
{
    --s_silencedReplays;
}

bool UndoCommand::isReplaySilenced()
{
    return s_silencedReplays > 0;
}

UndoCommand::WritingGuard::WritingGuard()
{
    ++s_writingValues;
}

UndoCommand::WritingGuard::~WritingGuard()
{
    --s_writingValues;
}

bool UndoCommand::isWritingValue()
{
    return s_writingValues > 0;
}
