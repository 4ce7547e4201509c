#include "app/consolewidget.h"

#include "app/consolecontentmodel.h"
#include "app/consolewidgetitemdelegate.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QMenu>
#include <QResizeEvent>
#include <QScrollBar>

ConsoleWidget::ConsoleWidget(QWidget *parent)
    : QTableView(parent)
    , m_model(new ConsoleContentModel(this))
{
    setModel(m_model);
    setShowGrid(false);
    setCornerButtonEnabled(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setItemDelegate(new ConsoleWidgetItemDelegate(this));

    horizontalHeader()->hide();
    horizontalHeader()->setDefaultSectionSize(70);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);

    verticalHeader()->hide();
    verticalHeader()->setMinimumSectionSize(18);
    verticalHeader()->setDefaultSectionSize(18);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // A message longer than the console is wide wraps onto more lines of its
    // row rather than losing its end.
    setWordWrap(true);
    setTextElideMode(Qt::ElideNone);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    connect(this, &QWidget::customContextMenuRequested, this, &ConsoleWidget::showContextMenu);
}

ConsoleWidget::~ConsoleWidget()
{
    // The view base must not outlive its model's rows.
    setModel(nullptr);
    delete m_model;
    m_model = nullptr;
}

void ConsoleWidget::setAutoScroll(bool b)
{
    if (m_autoscroll == b)
        return;
    m_autoscroll = b;
    if (b)
        scrollToLast();
}

void ConsoleWidget::clear()
{
    m_model->clear();
}

void ConsoleWidget::log(const QString &str)
{
    addMessage(0, str);
}

void ConsoleWidget::info(const QString &str)
{
    addMessage(1, str);
}

void ConsoleWidget::warn(const QString &str)
{
    addMessage(2, str);
}

void ConsoleWidget::error(const QString &str)
{
    addMessage(3, str);
}

void ConsoleWidget::addMessage(int level, const QString &message)
{
    m_model->appendRow(level, message.simplified());
    fitRowHeight(m_model->rowCount() - 1);
    scrollToLast();
}

void ConsoleWidget::fitRowHeight(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    // One line keeps the row's usual height; every further line of the
    // wrapped message adds its own.
    const QModelIndex index = m_model->index(row, 0);
    QStyleOptionViewItem option = viewOptions();
    option.rect = QRect(0, 0, QWIDGETSIZE_MAX / 2, verticalHeader()->defaultSectionSize());
    const int oneLine = itemDelegate()->sizeHint(option, index).height();
    const int wrapped = sizeHintForRow(row);
    const int height = verticalHeader()->defaultSectionSize() + qMax(0, wrapped - oneLine);
    if (rowHeight(row) != height)
        setRowHeight(row, height);
}

void ConsoleWidget::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    if (event->size().width() == event->oldSize().width())
        return;
    // The rows wrap at the new width.
    const bool last = verticalScrollBar()->value() == verticalScrollBar()->maximum();
    for (int row = 0; row < m_model->rowCount(); ++row)
        fitRowHeight(row);
    if (last && m_autoscroll)
        scrollToBottom();
}

void ConsoleWidget::scrollToLast()
{
    if (!m_autoscroll)
        return;
    const int rows = m_model->rowCount();
    setCurrentIndex(rows > 0 ? m_model->index(rows - 1, 0) : QModelIndex());
    // scrollToBottom lays out pending rows first, so the maximum is current.
    scrollToBottom();
}

void ConsoleWidget::showContextMenu(const QPoint &pos)
{
    if (contextMenuPolicy() != Qt::CustomContextMenu)
        return;
    QMenu menu;
    QAction *copy = menu.addAction(QIcon(QStringLiteral(":/page_copy.png")), tr("Copy to clipboard"));
    copy->setEnabled(!selectedIndexes().isEmpty());
    if (menu.exec(viewport()->mapToGlobal(pos)) == copy)
        copySelectionToClipboard();
}

void ConsoleWidget::copySelectionToClipboard()
{
    QStringList lines;
    for (const QModelIndex &index : selectedIndexes())
        lines << index.data(Qt::DisplayRole).toString();
    QApplication::clipboard()->setText(lines.join(QLatin1Char('\n')), QClipboard::Clipboard);
}
