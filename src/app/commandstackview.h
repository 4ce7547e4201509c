#pragma once

#include <QMenu>
#include <QPointer>
#include <QUndoStack>

#include <functional>

class QLabel;
class QListWidget;
class QListWidgetItem;

// The drop-down history of an Undo or Redo button: the commands of the active
// document's undo stack in a list; hovering an entry selects it and every entry
// above it, a bold label counts them, and pressing the entry runs all of them.
class CommandStackView : public QMenu
{
    Q_OBJECT
public:
    explicit CommandStackView(QWidget *parent = nullptr);
    ~CommandStackView() override;

    // Shows the history of a stack (not owned), or nothing for null.  A
    // document's stack is stepped through the document (given as stepper), so
    // that its history steps run as they do from the Undo and Redo actions.
    void setStack(QUndoStack *stack, std::function<void()> stepper = {});
    QUndoStack *stack() const { return m_stack; }

    // The list and label of the current content (null while empty).
    QListWidget *list() const { return m_list; }
    QLabel *label() const { return m_label; }

protected Q_SLOTS:
    // Rebuilds the list from the stack.
    void cmdStackChanged();
    // Selects the hovered entry and every entry above it.
    void itemEntered(QListWidgetItem *item);
    // Runs the steps up to the pressed entry, once the press is delivered.
    void itemPressed(QListWidgetItem *item);

protected:
    // The label text from the number of selected entries.
    virtual void updateLabel() = 0;
    // The stack indices listed, top to bottom.
    virtual QList<int> listedIndices() const = 0;
    // One step of the history (undo or redo) and whether the stack reached the
    // pressed entry of stack index k.
    virtual void step() = 0;
    virtual bool reached(int k) const = 0;
    // Runs the steps up to the entry of stack index k (at least one), then
    // hides the menu and rebuilds it once control is back in the event loop.
    void runTo(int k);
    // Sizes the list so that its entries show whole.
    void fitListToEntries();
    int selectedCount() const;

    QPointer<QUndoStack> m_stack;
    std::function<void()> m_stepper;
    bool m_busy = false;
    QListWidget *m_list = nullptr;
    QLabel *m_label = nullptr;
};
