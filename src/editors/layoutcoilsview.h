#pragma once

#include <QTreeView>
#include <QVector>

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

    LayoutCoilsModel *m_model = nullptr;
    QVector<int> m_contentWidths;
};
