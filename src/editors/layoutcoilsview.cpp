#include "editors/layoutcoilsview.h"

#include "core/document.h"
#include "editors/layoutcoilitemdelegate.h"
#include "editors/layoutcoilsmodel.h"

#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>

namespace {
const Winding::CurrentCoil NoCoil{Winding::Count, -1, -1, -1, -1};
}

LayoutCoilsView::LayoutCoilsView(QWidget *parent)
    : QTreeView(parent)
    , m_model(new LayoutCoilsModel(this))
{
    setModel(m_model);
    // Every row is one line of plain text: the tree lays out a large
    // winding's rows from the first one's height, not by measuring each.
    setUniformRowHeights(true);
    for (int column = LayoutCoilsModel::FromSlotColumn; column <= LayoutCoilsModel::GroupColumn; ++column)
        setItemDelegateForColumn(column, new LayoutCoilItemDelegate(this));
    connect(m_model, &LayoutCoilsModel::windingLayoutCoilsChanged, this, &LayoutCoilsView::layoutCoilsChanged);
    connect(m_model, &LayoutCoilsModel::windingNumberLayoutChanged, this, &LayoutCoilsView::updateColumns);
    connect(m_model, &LayoutCoilsModel::windingModeLayoutCoilsChanged, this, &LayoutCoilsView::modeLayoutCoilsChanged);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, &LayoutCoilsView::currentRowChanged);
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, &LayoutCoilsView::fitWidth);
    connect(m_model, &QAbstractItemModel::modelReset, this, &LayoutCoilsView::forgetContentWidths);
    connect(m_model, &QAbstractItemModel::layoutChanged, this, &LayoutCoilsView::forgetContentWidths);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &LayoutCoilsView::forgetContentWidths);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &LayoutCoilsView::forgetContentWidths);
    connect(m_model, &QAbstractItemModel::dataChanged, this, &LayoutCoilsView::forgetContentWidths);
    connect(this, &QTreeView::expanded, this, &LayoutCoilsView::forgetContentWidths);
    connect(this, &QTreeView::collapsed, this, &LayoutCoilsView::forgetContentWidths);
}

LayoutCoilsView::~LayoutCoilsView() = default;

void LayoutCoilsView::setWinding(Winding *winding)
{
    m_model->setWinding(winding);
    updateColumns();
}

void LayoutCoilsView::layoutCoilsChanged()
{
    // The columns are measured once, with every row expanded: the widths the
    // tree measures as it expands (its scroll bar's range changes) fit the
    // columns too.  A large winding has thousands of rows to measure.
    forgetContentWidths();
    expandAll();
    for (int column = 0; column < LayoutCoilsModel::ColumnCount; ++column)
        fitColumn(column);
    updateColumns();
}

void LayoutCoilsView::fitColumn(int column)
{
    // As resizeColumnToContents(), with the contents measured once.
    const int title = header()->isHidden() ? 0 : header()->sectionSizeHint(column);
    header()->resizeSection(column, qMax(contentWidth(column), title));
}

int LayoutCoilsView::contentWidth(int column)
{
    if (m_contentWidths.size() != LayoutCoilsModel::ColumnCount)
        m_contentWidths.fill(-1, LayoutCoilsModel::ColumnCount);
    int &width = m_contentWidths[column];
    if (width < 0)
        width = measureColumn(column);
    return width;
}

int LayoutCoilsView::measureColumn(int column)
{
    // The rows the tree lays out: the phases and the coils of those expanded.
    QModelIndexList rows;
    for (int phase = 0; phase < m_model->rowCount(); ++phase) {
        if (isRowHidden(phase, QModelIndex()))
            continue;
        const QModelIndex phaseIndex = m_model->index(phase, 0);
        rows.append(phaseIndex);
        if (!isExpanded(phaseIndex))
            continue;
        for (int coil = 0; coil < m_model->rowCount(phaseIndex); ++coil)
            if (!isRowHidden(coil, phaseIndex))
                rows.append(m_model->index(coil, 0, phaseIndex));
    }
    // The tree measures no more rows than its header's precision asks: then
    // it picks them about the rows in sight, and its own measure is the one.
    const int precision = header()->resizeContentsPrecision();
    if (rows.isEmpty() || precision == 0 || (precision > 0 && rows.size() > precision))
        return sizeHintForColumn(column);
    ensurePolished();
    const QStyleOptionViewItem option = viewOptions();
    const bool treeColumn = column == header()->logicalIndex(treePosition());
    int width = 0;
    for (const QModelIndex &row : qAsConst(rows)) {
        const QModelIndex index = row.sibling(row.row(), column);
        int cell = textWidth(itemDelegate(index), option, index);
        if (treeColumn) {
            // The indentation of the row's level, the root's decoration included.
            const int level = (row.parent().isValid() ? 1 : 0) + (rootIsDecorated() ? 1 : 0);
            cell += level * indentation();
        }
        width = qMax(width, cell);
    }
    return width;
}

int LayoutCoilsView::textWidth(QAbstractItemDelegate *delegate, const QStyleOptionViewItem &option,
                               const QModelIndex &index)
{
    // Every cell of the table is one line of plain text in the view's font
    // (the model gives no font, icon, check box or size of its own): what a
    // delegate measures depends on the text alone.
    QHash<QString, int> &widths = m_textWidths[delegate];
    const QString text = index.data(Qt::DisplayRole).toString();
    const auto known = widths.constFind(text);
    if (known != widths.constEnd())
        return known.value();
    const int width = delegate->sizeHint(option, index).width();
    widths.insert(text, width);
    return width;
}

void LayoutCoilsView::forgetContentWidths()
{
    m_contentWidths.clear();
    m_textWidths.clear();
}

void LayoutCoilsView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        forgetContentWidths();
    QTreeView::changeEvent(event);
}

void LayoutCoilsView::modeLayoutCoilsChanged()
{
    Winding *winding = m_model->winding();
    const bool manual = winding && winding->modeLayoutCoils() == Winding::ModeLayoutCoils::Manual;
    setSelectionBehavior(manual ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
    clearSelection();
    if (winding)
        winding->setCurrentCoil(NoCoil);
    updateColumns();
}

void LayoutCoilsView::currentRowChanged(const QModelIndex &current, const QModelIndex &previous)
{
    Q_UNUSED(previous)
    Winding *winding = m_model->winding();
    if (!winding)
        return;
    int phase = 0;
    Winding::Coil coil;
    const auto *document = qobject_cast<const Document *>(winding->parent());
    const int q = document ? document->statorNumberSlots() : 0;
    if (m_model->coilAt(current, &phase, &coil) && coil.fromSlot >= 0 && coil.fromSlot < q && coil.toSlot >= 0
        && coil.toSlot < q) {
        winding->setCurrentCoil({phase, coil.fromSlot, coil.fromLayer, coil.toSlot, coil.toLayer});
        return;
    }
    winding->setCurrentCoil(NoCoil);
}

void LayoutCoilsView::updateColumns()
{
    const Winding *winding = m_model->winding();
    const bool fromFile = winding && winding->modeLayoutCoils() == Winding::ModeLayoutCoils::FromFile;
    setColumnHidden(LayoutCoilsModel::FromLayerColumn, !fromFile);
    setColumnHidden(LayoutCoilsModel::ToLayerColumn, !fromFile);
    const bool onePath = !winding || winding->parallelPaths() == 1;
    setColumnHidden(LayoutCoilsModel::GroupColumn, onePath);
    if (!onePath)
        fitColumn(LayoutCoilsModel::GroupColumn);
    fitWidth();
}

void LayoutCoilsView::fitWidth()
{
    // The table asks for its columns' width (and its scroll bar's while it
    // scrolls downwards): the editor never scrolls it sideways.  The last
    // column stretches, so the columns' own widths count.
    int width = 2 * frameWidth();
    for (int column = 0; column < LayoutCoilsModel::ColumnCount; ++column)
        if (!isColumnHidden(column))
            width += qMax(contentWidth(column), header()->sectionSizeHint(column));
    if (verticalScrollBar()->maximum() > 0)
        width += verticalScrollBar()->sizeHint().width();
    if (width != minimumWidth())
        setMinimumWidth(width);
}
