#pragma once

#include <QJsonObject>
#include <QUndoCommand>

// Base of the document's undo commands, and by itself a batch command: a text
// and child commands that are redone in order and undone in reverse order.
class UndoCommand : public QUndoCommand
{
public:
    explicit UndoCommand(const QString &text, QUndoCommand *parent = nullptr);
    ~UndoCommand() override;

    void undo() override;
    void redo() override;
    // The command's own JSON form, without its children.
    virtual QJsonObject toJson() const;

    // False for a step that changed nothing when it first ran; a command made
    // only of such steps leaves no entry in the history.
    virtual bool changesValue() const;

    // Called once the whole command tree has run for the first time; a batch
    // settles its children (see CommandSetPropertyObject).
    virtual void settle();

    // While a guard lives, undo and redo of the system's commands change no
    // model value and log nothing: they only keep their texts.  Used to rebuild
    // a saved history on top of the values that were saved with it.
    class ReplayGuard
    {
    public:
        ReplayGuard();
        ~ReplayGuard();
        ReplayGuard(const ReplayGuard &) = delete;
        ReplayGuard &operator=(const ReplayGuard &) = delete;
    };
    static bool isReplaySilenced();

    // True while a command writes a model value (inside its redo or undo).
    // The model's change signals then report that step, and whatever reacts to
    // them must not push a command of its own: the history would nest one step
    // inside another.
    static bool isWritingValue();

protected:
    // Marks the writing of a model value for isWritingValue.
    class WritingGuard
    {
    public:
        WritingGuard();
        ~WritingGuard();
        WritingGuard(const WritingGuard &) = delete;
        WritingGuard &operator=(const WritingGuard &) = delete;
    };

    // For subclasses that set their text later.
    explicit UndoCommand(QUndoCommand *parent);

    // True for a child of another command.
    bool hasParent() const { return m_hasParent; }
    // The first redo of the tree has settled.
    void markSettled() { m_settled = true; }

private:
    bool m_hasParent = false;
    bool m_settled = false;
    static int s_silencedReplays;
    static int s_writingValues;
};
