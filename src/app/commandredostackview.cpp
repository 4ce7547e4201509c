#include "app/commandredostackview.h"

#include <QLabel>
#include <QUndoStack>

CommandRedoStackView::CommandRedoStackView(QWidget *parent)
    : CommandStackView(parent)
{
}

QList<int> CommandRedoStackView::listedIndices() const
{
    QList<int> indices;
    for (int i = m_stack->index(); i < m_stack->count(); ++i)
        indices << i;
    return indices;
}

void CommandRedoStackView::updateLabel()
{
    if (m_label)
        m_label->setText(tr("<b>Redo %n action(s)</b>", "", selectedCount()));
}

void CommandRedoStackView::step()
{
    m_stack->redo();
}

bool CommandRedoStackView::reached(int k) const
{
    return m_stack->index() == k + 1;
}
