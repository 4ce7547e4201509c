#include "core/undocommand.h"

#include <QCoreApplication>
#include <QDebug>

int UndoCommand::s_silencedReplays = 0;
int UndoCommand::s_writingValues = 0;

UndoCommand::UndoCommand(const QString &text, QUndoCommand *parent)
    : QUndoCommand(text, parent)
    , m_hasParent(parent != nullptr)
{
}

UndoCommand::UndoCommand(QUndoCommand *parent)
    : QUndoCommand(parent)
    , m_hasParent(parent != nullptr)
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
    // Only the top of a command tree knows when every step has run.
    if (!m_hasParent && !m_settled && !isReplaySilenced()) {
        m_settled = true;
        settle();
        if (!changesValue())
            setObsolete(true);
    }
}

bool UndoCommand::changesValue() const
{
    if (childCount() == 0)
        return true;
    for (int i = 0; i < childCount(); ++i) {
        const auto *step = dynamic_cast<const UndoCommand *>(child(i));
        if (!step || step->changesValue())
            return true;
    }
    return false;
}

void UndoCommand::settle()
{
    for (int i = 0; i < childCount(); ++i) {
        if (auto *step = dynamic_cast<UndoCommand *>(const_cast<QUndoCommand *>(child(i))))
            step->settle();
    }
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
