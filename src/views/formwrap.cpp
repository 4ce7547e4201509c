#include "views/formwrap.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSet>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTextDocument>

#include <algorithm>
#include <climits>

namespace {

// The least width a group box's title and frame take, as the box itself
// counts it.
int titleWidth(const QGroupBox *box)
{
    if (box->title().isEmpty() && !box->isCheckable())
        return 0;
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.lineWidth = 1;
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    const QFontMetrics metrics = box->fontMetrics();
    int width = metrics.horizontalAdvance(box->title() + QLatin1Char(' '));
    if (box->isCheckable()) {
        option.subControls |= QStyle::SC_GroupBoxCheckBox;
        width += box->style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, box)
                 + box->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, box);
    }
    return box->style()->sizeFromContents(QStyle::CT_GroupBox, &option, QSize(width, metrics.height()), box).width();
}

bool hasCaptionText(QLayoutItem *item)
{
    const QWidget *widget = item->widget();
    const auto *label = qobject_cast<const QLabel *>(widget);
    const auto *button = qobject_cast<const QAbstractButton *>(widget);
    if ((label && !label->text().isEmpty()) || (button && !button->text().isEmpty()))
        return true;
    if (QLayout *inner = item->layout())
        for (int i = 0; i < inner->count(); ++i) {
            const auto *innerLabel = qobject_cast<const QLabel *>(inner->itemAt(i)->widget());
            if (innerLabel && !innerLabel->text().isEmpty())
                return true;
        }
    return false;
}

const char GroupName[] = "FormWrapGroup";

} // namespace

// The forms wrapped under one root widget, of which it is a child: stacked
// together.
class FormWrapGroup : public QObject
{
public:
    explicit FormWrapGroup(QWidget *root)
        : QObject(root)
    {
        setObjectName(QLatin1String(GroupName));
    }

    // The group of the widget or of its nearest ancestor that has one.
    static FormWrapGroup *of(QWidget *widget)
    {
        for (QWidget *w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget())
            if (QObject *group = w->findChild<QObject *>(QLatin1String(GroupName), Qt::FindDirectChildrenOnly))
                return static_cast<FormWrapGroup *>(group);
        return nullptr;
    }

    void add(FormWrap *wrap)
    {
        if (wrap->m_group == this)
            return;
        wrap->m_group = this;
        m_wraps << wrap;
    }

    QWidget *root() const { return static_cast<QWidget *>(parent()); }

    // Where the fields of the group's forms side by side begin, from the
    // root's left: right of the widest caption, each form's indent in the
    // root included, so that the fields of one editor start at one x.
    // Where a shown form has not the room for that, as far as the narrowest
    // lets them: the captions break into lines alike.
    int fieldsX() const
    {
        int x = 0;
        int room = INT_MAX;
        for (const QPointer<FormWrap> &wrap : m_wraps)
            if (wrap && wrap->m_group == this && wrap->aligns()) {
                const int left = wrap->captionsLeft() + wrap->spacing();
                x = qMax(x, left + wrap->captionsWidth());
                const int captions = wrap->m_widget->isVisible() ? wrap->captionsRoom() : -1;
                if (captions >= 0)
                    room = qMin(room, left + captions);
            }
        return qMin(x, room);
    }

    // Has the other forms laid out again when where the fields begin (x,
    // as fieldsX() gives it) moved.
    void align(const FormWrap *changed, int x)
    {
        if (x == m_fieldsX)
            return;
        m_fieldsX = x;
        refit(changed);
    }

    // A form shown in the group cannot have its captions beside its fields.
    bool stacked() const
    {
        return std::any_of(m_wraps.cbegin(), m_wraps.cend(), [this](const QPointer<FormWrap> &wrap) {
            return wrap && wrap->m_group == this && wrap->m_widget->isVisible() && wrap->mustStack();
        });
    }

    // Has the other forms laid out again after one changed its need.  Not
    // at once: the change comes while a layout (maybe one of theirs) is
    // placing its items.
    void refit(const FormWrap *changed)
    {
        m_wraps.removeAll(nullptr);
        for (const QPointer<FormWrap> &wrap : qAsConst(m_wraps))
            if (wrap != changed && wrap->m_group == this)
                QCoreApplication::postEvent(wrap->m_widget, new QEvent(QEvent::LayoutRequest));
    }

private:
    QList<QPointer<FormWrap>> m_wraps;
    int m_fieldsX = -1;
};

FormWrap::FormWrap(QGridLayout *layout)
    : QObject(layout)
    , m_layout(layout)
    , m_widget(layout->parentWidget())
{
    setObjectName(QStringLiteral("FormWrap"));
    m_ownMinimumWidth = m_widget->minimumWidth();
    if (FormWrapGroup *group = FormWrapGroup::of(m_widget))
        group->add(this);
    readCells();
    m_widget->installEventFilter(this);
    fit();
}

void FormWrap::wrapAll(QWidget *root)
{
    FormWrapGroup *group = FormWrapGroup::of(root);
    if (!group)
        group = new FormWrapGroup(root);
    // Forms wrapped before under the root (a script's form inside an editor
    // not yet placed) join its group.
    const QList<FormWrap *> wrapped = root->findChildren<FormWrap *>(QStringLiteral("FormWrap"));
    for (FormWrap *wrap : wrapped)
        group->add(wrap);
    // Their old group goes, so that a form made there later finds this one.
    const QList<QObject *> groups = root->findChildren<QObject *>(QLatin1String(GroupName));
    for (QObject *other : groups)
        if (other != group)
            delete other;
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    widgets.prepend(root);
    // Every widget comes before its children in the list: backwards, the
    // inner forms are wrapped first.
    for (auto it = widgets.crbegin(); it != widgets.crend(); ++it) {
        auto *grid = qobject_cast<QGridLayout *>((*it)->layout());
        if (grid && isForm(grid)
            && !grid->findChild<FormWrap *>(QStringLiteral("FormWrap"), Qt::FindDirectChildrenOnly))
            new FormWrap(grid);
    }
    // The forms wrapped first saw only some of the captions: all of them now
    // take the width that lines their fields up, before anyone asks the root
    // for its size.
    const QList<FormWrap *> all = root->findChildren<FormWrap *>(QStringLiteral("FormWrap"));
    for (FormWrap *wrap : all)
        if (wrap->m_group == group)
            wrap->fit();
}

// A form: two columns or more, a caption with a text (a label, or a button
// with what follows it) in the first column of a row that has its field
// beside it, no caption over several rows.
bool FormWrap::isForm(const QGridLayout *layout)
{
    if (layout->columnCount() < 2)
        return false;
    QSet<int> rowsWithFields;
    for (int i = 0; i < layout->count(); ++i) {
        int row, column, rowSpan, columnSpan;
        layout->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
        if (column > 0 && !layout->itemAt(i)->spacerItem())
            rowsWithFields.insert(row);
    }
    bool caption = false;
    for (int i = 0; i < layout->count(); ++i) {
        int row, column, rowSpan, columnSpan;
        layout->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
        if (column != 0 || columnSpan != 1)
            continue;
        if (rowSpan != 1)
            return false;
        // A caption is a label or a button with a text, or a label with its
        // switch beside it ("Boundary conditions: / Auto").
        caption = caption || (hasCaptionText(layout->itemAt(i)) && rowsWithFields.contains(row));
    }
    return caption;
}

bool FormWrap::isCaption(const Cell &cell) const
{
    if (cell.column != 0 || cell.columnSpan != 1 || cell.rowSpan != 1 || cell.item->spacerItem())
        return false;
    return std::any_of(m_cells.cbegin(), m_cells.cend(), [&cell](const Cell &other) {
        return other.row == cell.row && other.column > 0 && !other.item->spacerItem();
    });
}

FormWrap::Cell FormWrap::stackedCell(const Cell &cell) const
{
    if (isCaption(cell))
        return {cell.item, 2 * cell.row, 0, 1, m_columns};
    if (cell.column > 0)
        return {cell.item, 2 * cell.row + 1, cell.column - 1, 2 * cell.rowSpan - 1, cell.columnSpan};
    return {cell.item, 2 * cell.row, 0, 2 * cell.rowSpan, cell.columnSpan};
}

namespace {

// The width of a word-wrapped label's text on one line, or 0.
int oneLineWidth(const QLabel *label)
{
    if (!label || !label->wordWrap() || label->text().isEmpty() || Qt::mightBeRichText(label->text()))
        return 0;
    const QFontMetrics metrics = label->fontMetrics();
    const QMargins margins = label->contentsMargins();
    const int indent = label->indent() >= 0 ? label->indent()
                                            : (label->frameWidth() > 0 ? metrics.horizontalAdvance(QLatin1Char('x')) / 2 : 0);
    return metrics.horizontalAdvance(label->text()) + 1 + margins.left() + margins.right()
           + 2 * (label->frameWidth() + label->margin()) + indent;
}

} // namespace

int FormWrap::captionsWidth() const
{
    int width = 0;
    for (const Cell &cell : m_cells) {
        if (!isCaption(cell) || cell.item->isEmpty())
            continue;
        // A caption's label with what follows it (an "Auto" switch): the
        // label's text on one line beside the rest.
        int caption = cell.item->sizeHint().width();
        if (const int line = oneLineWidth(qobject_cast<const QLabel *>(cell.item->widget())))
            caption = line;
        else if (const QLayout *layout = cell.item->layout())
            for (int i = 0; i < layout->count(); ++i) {
                const auto *label = qobject_cast<const QLabel *>(layout->itemAt(i)->widget());
                if (label && !label->isHidden())
                    caption += qMax(0, oneLineWidth(label) - label->sizeHint().width());
            }
        width = qMax(width, caption);
    }
    return width;
}

namespace {

constexpr int NotHere = -2;
constexpr int Unknown = -1;

// How far the layout places the item that holds `widget` (or holds a layout
// that does) from its own left, counting the margins of the layouts on the
// way; Unknown where that depends on the widths of other items (a grid
// column after the first, a row of items after the first).
int indentIn(const QLayout *layout, const QWidget *widget)
{
    int left, top, right, bottom;
    layout->getContentsMargins(&left, &top, &right, &bottom);
    const auto *grid = qobject_cast<const QGridLayout *>(layout);
    const auto *box = qobject_cast<const QBoxLayout *>(layout);
    bool before = false;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        const int inner = item->widget() == widget ? 0 : item->layout() ? indentIn(item->layout(), widget) : NotHere;
        if (inner == NotHere) {
            before = before || !item->isEmpty() || item->spacerItem();
            continue;
        }
        if (inner == Unknown)
            return Unknown;
        if (grid) {
            int row, column, rowSpan, columnSpan;
            grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
            if (column > 0)
                return Unknown;
        } else if (box && (box->direction() == QBoxLayout::RightToLeft
                           || (box->direction() == QBoxLayout::LeftToRight && before))) {
            return Unknown;
        }
        return left + inner;
    }
    return NotHere;
}

} // namespace

int FormWrap::captionsLeft() const
{
    QWidget *root = m_group ? m_group->root() : nullptr;
    if (!root || (root != m_widget && !root->isAncestorOf(m_widget)))
        return Unknown;
    int left, top, right, bottom;
    m_layout->getContentsMargins(&left, &top, &right, &bottom);
    left += m_widget->contentsMargins().left();
    // The margins on the way from the root, not where the widgets stand now:
    // the same before the form is first laid out as after, and never moved
    // by what the columns are given.  A widget placed without a layout (a
    // scroll area's contents) indents all the forms inside it alike.
    for (const QWidget *w = m_widget; w != root; w = w->parentWidget()) {
        const QWidget *parent = w->parentWidget();
        if (!parent->layout())
            continue;
        const int indent = indentIn(parent->layout(), w);
        if (indent == Unknown)
            return Unknown;
        left += parent->contentsMargins().left() + qMax(0, indent);
    }
    return left;
}

bool FormWrap::aligns() const
{
    if (!m_group || m_stacked || !m_widget->isVisibleTo(m_group->root()))
        return false;
    // A form that lies beside the captions of another (in its fields'
    // columns) begins where that form's fields begin: it keeps its own.
    return captionsLeft() >= 0;
}

int FormWrap::captionsRoom() const
{
    const int width = m_widget->contentsRect().width();
    if (leastWidth(m_cells, m_columns) > width)
        return -1;
    int low = 0;
    int high = width;
    while (low < high) {
        const int middle = (low + high + 1) / 2;
        if (leastWidth(m_cells, m_columns, middle) <= width)
            low = middle;
        else
            high = middle - 1;
    }
    return low;
}

int FormWrap::spacing() const
{
    return qMax(0, m_layout->horizontalSpacing());
}

int FormWrap::leastWidth(const QList<Cell> &cells, int columns, int firstColumn) const
{
    QVector<int> widths(columns, 0);
    if (columns > 0)
        widths[0] = firstColumn;
    QVector<bool> used(columns, false);
    QList<Cell> spanning;
    for (const Cell &cell : cells) {
        if (cell.item->isEmpty() && !cell.item->spacerItem())
            continue;
        for (int c = cell.column; c < qMin(columns, cell.column + cell.columnSpan); ++c)
            used[c] = true;
        if (cell.columnSpan == 1)
            widths[cell.column] = qMax(widths[cell.column], cell.item->minimumSize().width());
        else
            spanning << cell;
    }
    const int spacing = qMax(0, m_layout->horizontalSpacing());
    // Each cell over several columns widens the last of them by what it
    // lacks: never less than the layout itself lays out.
    std::sort(spanning.begin(), spanning.end(),
              [](const Cell &a, const Cell &b) { return a.columnSpan < b.columnSpan; });
    for (const Cell &cell : spanning) {
        const int last = qMin(columns, cell.column + cell.columnSpan) - 1;
        int width = 0;
        int count = 0;
        for (int c = cell.column; c <= last; ++c)
            if (used[c]) {
                width += widths[c];
                ++count;
            }
        width += spacing * qMax(0, count - 1);
        const int lack = cell.item->minimumSize().width() - width;
        if (lack > 0)
            widths[last] += lack;
    }
    int total = 0;
    int count = 0;
    for (int c = 0; c < columns; ++c)
        if (used[c]) {
            total += widths[c];
            ++count;
        }
    int left, top, right, bottom;
    m_layout->getContentsMargins(&left, &top, &right, &bottom);
    return total + spacing * qMax(0, count - 1) + left + right;
}

// The side-by-side arrangement as it stands; while stacked, only the items
// that left the layout are dropped.
void FormWrap::readCells()
{
    if (m_stacked) {
        QSet<QLayoutItem *> present;
        for (int i = 0; i < m_layout->count(); ++i)
            present.insert(m_layout->itemAt(i));
        m_cells.erase(std::remove_if(m_cells.begin(), m_cells.end(),
                                     [&present](const Cell &cell) { return !present.contains(cell.item); }),
                      m_cells.end());
        return;
    }
    m_cells.clear();
    for (int i = 0; i < m_layout->count(); ++i) {
        Cell cell{m_layout->itemAt(i), 0, 0, 1, 1};
        m_layout->getItemPosition(i, &cell.row, &cell.column, &cell.rowSpan, &cell.columnSpan);
        m_cells << cell;
    }
    m_columns = m_layout->columnCount();
    // A caption's label with a switch beside it takes the room the column
    // gives the caption, so that its text keeps to one line.
    for (const Cell &cell : qAsConst(m_cells)) {
        auto *row = isCaption(cell) ? qobject_cast<QBoxLayout *>(cell.item->layout()) : nullptr;
        if (!row)
            continue;
        bool stretched = false;
        for (int i = 0; i < row->count(); ++i)
            stretched = stretched || row->stretch(i) > 0;
        for (int i = 0; i < row->count() && !stretched; ++i)
            if (oneLineWidth(qobject_cast<const QLabel *>(row->itemAt(i)->widget())) > 0) {
                row->setStretch(i, 1);
                stretched = true;
            }
    }
    m_columnStretch.clear();
    m_rowStretch.clear();
    for (int c = 0; c < m_columns; ++c)
        if (m_layout->columnStretch(c))
            m_columnStretch.insert(c, m_layout->columnStretch(c));
    for (int r = 0; r < m_layout->rowCount(); ++r)
        if (m_layout->rowStretch(r))
            m_rowStretch.insert(r, m_layout->rowStretch(r));
}

void FormWrap::fit()
{
    // Items added while stacked were placed side by side: the form goes
    // back to that arrangement to take them in.
    if (m_stacked) {
        QSet<QLayoutItem *> known;
        for (const Cell &cell : qAsConst(m_cells))
            known.insert(cell.item);
        for (int i = 0; i < m_layout->count(); ++i)
            if (!known.contains(m_layout->itemAt(i))) {
                readCells();
                arrange(false);
                break;
            }
    }
    readCells();
    QList<Cell> stacked;
    for (const Cell &cell : qAsConst(m_cells))
        stacked << stackedCell(cell);
    const QMargins margins = m_widget->contentsMargins();
    int least = leastWidth(stacked, m_columns) + margins.left() + margins.right();
    if (auto *box = qobject_cast<QGroupBox *>(m_widget))
        least = qMax(least, titleWidth(box));
    least = qMax(least, m_ownMinimumWidth);
    if (m_widget->minimumWidth() != least)
        m_widget->setMinimumWidth(least);
    // A form not yet shown has no width of its own yet: side by side, so
    // that the panes around take its preferred width from it.
    const int width = m_widget->contentsRect().width();
    const bool mustStack = m_widget->isVisible() && width < leastWidth(m_cells, m_columns);
    const bool changed = mustStack != m_mustStack;
    m_mustStack = mustStack;
    const bool stack = m_group ? m_group->stacked() : m_mustStack;
    if (stack != m_stacked)
        arrange(stack);
    // Captions beside their fields on one line while the form has the room
    // (and asks for it before it is shown).
    // With the room, the captions' column reaches where the group's fields
    // begin (asked for before the form is shown, too).
    // Where the group's fields begin is asked once: it looks at every form.
    const int groupFieldsX = m_group ? m_group->fieldsX() : 0;
    if (!m_stacked && m_columns > 0) {
        const int captions = captionsWidth();
        int first = !m_widget->isVisible() || width >= leastWidth(m_cells, m_columns, captions) ? captions : 0;
        if (aligns()) {
            const int aligned = groupFieldsX - captionsLeft() - spacing();
            if (aligned >= 0 && (!m_widget->isVisible() || width >= leastWidth(m_cells, m_columns, aligned)))
                first = aligned;
        }
        if (m_layout->columnMinimumWidth(0) != first)
            m_layout->setColumnMinimumWidth(0, first);
    }
    if (changed && m_group)
        m_group->refit(this);
    else if (m_group)
        m_group->align(this, groupFieldsX);
}

void FormWrap::arrange(bool stacked)
{
    m_arranging = true;
    // Items the form does not know yet stay where they were put.
    QSet<QLayoutItem *> known;
    for (const Cell &cell : qAsConst(m_cells))
        known.insert(cell.item);
    QList<Cell> others;
    for (int i = 0; i < m_layout->count(); ++i)
        if (!known.contains(m_layout->itemAt(i))) {
            Cell cell{m_layout->itemAt(i), 0, 0, 1, 1};
            m_layout->getItemPosition(i, &cell.row, &cell.column, &cell.rowSpan, &cell.columnSpan);
            others << cell;
        }
    while (m_layout->count() > 0)
        m_layout->takeAt(0);
    for (int c = 0; c < m_layout->columnCount(); ++c) {
        m_layout->setColumnStretch(c, 0);
        m_layout->setColumnMinimumWidth(c, 0);
    }
    for (int r = 0; r < m_layout->rowCount(); ++r)
        m_layout->setRowStretch(r, 0);
    auto place = [this](const Cell &to) {
        m_layout->addItem(to.item, to.row, to.column, to.rowSpan, to.columnSpan, to.item->alignment());
        // Taking an inner layout out of the grid orphaned it.
        if (QLayout *inner = to.item->layout())
            inner->setParent(m_layout);
    };
    for (const Cell &cell : qAsConst(others))
        place(cell);
    for (const Cell &cell : qAsConst(m_cells))
        place(stacked ? stackedCell(cell) : cell);
    for (auto it = m_columnStretch.cbegin(); it != m_columnStretch.cend(); ++it)
        if (!stacked || it.key() > 0)
            m_layout->setColumnStretch(stacked ? it.key() - 1 : it.key(), it.value());
    for (auto it = m_rowStretch.cbegin(); it != m_rowStretch.cend(); ++it)
        m_layout->setRowStretch(stacked ? 2 * it.key() + 1 : it.key(), it.value());
    m_stacked = stacked;
    m_arranging = false;
}

bool FormWrap::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_widget && !m_arranging
        && (event->type() == QEvent::Resize || event->type() == QEvent::Show || event->type() == QEvent::Hide
            || event->type() == QEvent::LayoutRequest))
        fit();
    return QObject::eventFilter(watched, event);
}
