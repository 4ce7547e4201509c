#include "app/commandundostackview.h"

#include <QLabel>
#include <QUndoStack>

CommandUndoStackView::CommandUndoStackView(QWidget *parent)
    : CommandStackView(parent)
{
}

QList<int> CommandUndoStackView::listedIndices() const
{
    QList<int> indices;
    for (int i = m_stack->index() - 1; i >= 0; --i)
        indices << i;
    return indices;
}

void CommandUndoStackView::updateLabel()
{
    if (m_label)
        m_label->setText(tr("<b>Undo %n action(s)</b>", "", selectedCount()));
}

void CommandUndoStackView::step()
{
    m_stack->undo();
}

bool CommandUndoStackView::reached(int k) const
{
    return m_stack->index() == k;
}
