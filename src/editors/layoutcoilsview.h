#pragma once

#include <QHash>
#include <QTreeView>
#include <QVector>

class QAbstractItemDelegate;

class LayoutCoilsModel;
class Winding;

// The layout table of the winding editor: the phases and their coils, edited
// in place in the manual layout mode.  The row chosen makes its coil the
// winding's current coil, which the winding page marks.
class LayoutCoilsView : public QTreeView
{
    Q_OBJECT
public:
    explicit LayoutCoilsView(QWidget *parent = nullptr);
    ~LayoutCoilsView() override;

    void setWinding(Winding *winding);
    LayoutCoilsModel *layoutModel() const { return m_model; }
    // Shows the layer columns only for layouts from a file and the path column
    // only with more than one parallel path.
    void updateColumns();

protected:
    void changeEvent(QEvent *event) override;

private:
    void layoutCoilsChanged();
    void modeLayoutCoilsChanged();
    void fitWidth();
    void currentRowChanged(const QModelIndex &current, const QModelIndex &previous);

    // The width a column's cells ask for.  Measuring walks the shown rows
    // (up to a thousand) through the style, so a width is measured once and
    // kept while the rows, their texts and the font stay as they are.
    int contentWidth(int column);
    void forgetContentWidths();
    void fitColumn(int column);
    // The tree's own measure of a column (as QTreeView::sizeHintForColumn),
    // each distinct text of a delegate measured once: a large winding's
    // thousands of cells hold a few hundred numbers.
    int measureColumn(int column);
    int textWidth(QAbstractItemDelegate *delegate, const QStyleOptionViewItem &option, const QModelIndex &index);

    LayoutCoilsModel *m_model = nullptr;
    QVector<int> m_contentWidths;
    // The width each delegate gave a text, while the rows and the font stay.
    QHash<QAbstractItemDelegate *, QHash<QString, int>> m_textWidths;
};
