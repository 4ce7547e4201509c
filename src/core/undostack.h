#pragma once

#include <QUndoStack>

// The document's undo stack: a QUndoStack limited to 256 steps.
class UndoStack : public QUndoStack
{
    Q_OBJECT
public:
    static constexpr int kUndoLimit = 256;

    explicit UndoStack(QObject *parent = nullptr);

    // Tells the listeners the whole state once, after a history was rebuilt
    // with the stack's signals blocked.
    void announceState();
};
