#include "core/undostack.h"

UndoStack::UndoStack(QObject *parent)
    : QUndoStack(parent)
{
    // The limit can only be set while the stack is empty.
    setUndoLimit(kUndoLimit);
}

void UndoStack::announceState()
{
    Q_EMIT indexChanged(index());
    Q_EMIT cleanChanged(isClean());
    Q_EMIT canUndoChanged(canUndo());
    Q_EMIT canRedoChanged(canRedo());
    Q_EMIT undoTextChanged(undoText());
    Q_EMIT redoTextChanged(redoText());
}
