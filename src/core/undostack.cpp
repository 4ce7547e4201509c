#include "core/undostack.h"

UndoStack::UndoStack(QObject *parent)
    : QUndoStack(parent)
{
    // The limit can only be set while the stack is empty.
    setUndoLimit(kUndoLimit);
}
