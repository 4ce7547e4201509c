#include "core/undostack.h"

UndoStack::UndoStack(QObject *parent)
    : QUndoStack(parent)
{
    setUndoLimit(256);
}
