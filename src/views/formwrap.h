#pragma once

#include <QHash>
#include <QList>
#include <QObject>

class QGridLayout;
class QLayoutItem;
class QWidget;

// Lets a form laid out in a grid (captions in the first column, their fields
// in the columns after it) put each caption above its field when the form is
// narrower than its rows side by side need.  The form's widget then asks for
// the least width of that stacked arrangement only, so the panes around it
// may narrow it; it goes back to captions beside the fields as soon as they
// fit again.
class FormWrap : public QObject
{
    Q_OBJECT
public:
    // `layout` must be the top-level layout of its widget.
    explicit FormWrap(QGridLayout *layout);

    // Wraps every grid under `root` (root's own included) that is a form and
    // has no wrap yet; inner forms first, so the outer ones see their least
    // widths.
    static void wrapAll(QWidget *root);

    bool isStacked() const { return m_stacked; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Cell {
        QLayoutItem *item;
        int row;
        int column;
        int rowSpan;
        int columnSpan;
    };

    static bool isForm(const QGridLayout *layout);
    // Where a cell of the side-by-side arrangement goes when stacked.
    Cell stackedCell(const Cell &cell) const;
    bool isCaption(const Cell &cell) const;
    // The least width of the cells' arrangement, margins included.
    int leastWidth(const QList<Cell> &cells, int columns) const;
    void readCells();
    void fit();
    void arrange(bool stacked);

    QGridLayout *m_layout;
    QWidget *m_widget;
    QList<Cell> m_cells; // side by side
    QHash<int, int> m_columnStretch;
    QHash<int, int> m_rowStretch;
    int m_columns = 0;
    int m_ownMinimumWidth = 0;
    bool m_stacked = false;
    bool m_arranging = false;
};
