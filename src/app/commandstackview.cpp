#include "app/commandstackview.h"

#include <QLabel>
#include <QGuiApplication>
#include <QListWidget>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QUndoStack>
#include <QWidgetAction>

CommandStackView::CommandStackView(QWidget *parent)
    : QMenu(parent)
{
    setObjectName(QStringLiteral("menuCommandStackView"));
}

CommandStackView::~CommandStackView() = default;

void CommandStackView::setStack(QUndoStack *stack, std::function<void()> stepper)
{
    m_stepper = std::move(stepper);
    if (m_stack) {
        clear();
        m_list = nullptr;
        m_label = nullptr;
        disconnect(m_stack, &QUndoStack::indexChanged, this, &CommandStackView::cmdStackChanged);
    } else if (m_list) {
        // The stack was destroyed under the menu: drop what it showed.
        clear();
        m_list = nullptr;
        m_label = nullptr;
    }
    m_stack = stack;
    if (!stack)
        return;
    connect(stack, &QUndoStack::indexChanged, this, &CommandStackView::cmdStackChanged);
    cmdStackChanged();
}

void CommandStackView::cmdStackChanged()
{
    if (!m_stack || m_busy)
        return;
    clear();

    m_list = new QListWidget(this);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::MultiSelection);
    m_list->setMouseTracking(true);
    m_label = new QLabel(this);

    for (int index : listedIndices()) {
        auto *item = new QListWidgetItem(m_stack->text(index), m_list);
        item->setData(Qt::UserRole, index);
    }

    fitListToEntries();

    auto *listAction = new QWidgetAction(this);
    listAction->setDefaultWidget(m_list);
    addAction(listAction);
    auto *labelAction = new QWidgetAction(this);
    labelAction->setDefaultWidget(m_label);
    addAction(labelAction);

    updateLabel();

    connect(m_list, &QListWidget::itemEntered, this, &CommandStackView::itemEntered);
    connect(m_list, &QListWidget::itemPressed, this, &CommandStackView::itemPressed);
}

void CommandStackView::fitListToEntries()
{
    // Every entry whole on one line, as wide as the widest (within the
    // screen), and up to twenty of them without scrolling.
    const QScreen *screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const int rows = qMin(m_list->count(), 20);
    const int frame = 2 * m_list->frameWidth();
    const int scrollBar = m_list->count() > rows ? m_list->style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
    const int width = qMax(m_list->sizeHintForColumn(0), 0) + frame + scrollBar + 4;
    const int height = rows * qMax(m_list->sizeHintForRow(0), 0) + frame;
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setTextElideMode(Qt::ElideMiddle);
    m_list->setFixedSize(qBound(200, width, available.width() * 9 / 10), qMax(height, frame + 4));
}

void CommandStackView::itemEntered(QListWidgetItem *item)
{
    if (!m_list || !item)
        return;
    const int r = m_list->row(item);
    for (int i = 0; i < m_list->count(); ++i)
        m_list->item(i)->setSelected(i <= r);
    updateLabel();
}

void CommandStackView::itemPressed(QListWidgetItem *item)
{
    if (!item)
        return;
    // The steps run after the press event has been delivered.  The entry's
    // index is read at once, so a rebuild in between cannot leave the queued
    // call with a deleted item.
    const int k = item->data(Qt::UserRole).toInt();
    QMetaObject::invokeMethod(this, [this, k] { runTo(k); }, Qt::QueuedConnection);
}

int CommandStackView::selectedCount() const
{
    return m_list ? m_list->selectedItems().size() : 0;
}

void CommandStackView::runTo(int k)
{
    if (!m_stack)
        return;
    m_busy = true;
    // At least one step; a stack that cannot move any further ends the run.
    do {
        const int before = m_stack->index();
        if (m_stepper)
            m_stepper();
        else
            step();
        if (m_stack->index() == before)
            break;
    } while (!reached(k));
    m_busy = false;
    hide();
    QTimer::singleShot(0, this, &CommandStackView::cmdStackChanged);
}
