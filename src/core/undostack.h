#pragma once

#include <QUndoStack>

// The document's undo stack: a QUndoStack limited to 256 steps.
class UndoStack : public QUndoStack
{
    Q_OBJECT
public:
    static constexpr int kUndoLimit = 256;

    explicit UndoStack(QObject *parent = nullptr);
};
