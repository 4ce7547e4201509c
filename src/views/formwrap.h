#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

class FormWrapGroup;
class QGridLayout;
class QLayoutItem;
class QWidget;

// Lets a form laid out in a grid (captions in the first column, their fields
// in the columns after it) put each caption above its field when the form is
// narrower than its rows side by side need.  The form's widget then asks for
// the least width of that stacked arrangement only, so the panes around it
// may narrow it; it goes back to captions beside the fields as soon as they
// fit again.  Beside their fields, captions keep to one line while the form
// has the room.  The forms wrapped under one root (an editor, and the script
// forms made inside it later) are arranged alike: all stacked as soon as one
// of them must be.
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
    // The form's rows need more than its width side by side.
    bool mustStack() const { return m_mustStack; }
    // Lays the form out again for its width and its group's arrangement.
    void fit();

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
    // The least width of the cells' arrangement, margins included, with the
    // first column at least `firstColumn` wide.
    int leastWidth(const QList<Cell> &cells, int columns, int firstColumn = 0) const;
    // The width of the widest caption, its text on one line.
    int captionsWidth() const;
    // Where the captions begin from the group's root's left, or -1 where
    // that depends on the widths of other items.
    int captionsLeft() const;
    int spacing() const;
    // The widest captions' column the form has the room for beside its
    // fields at its width, or -1 where it must stack.
    int captionsRoom() const;
    // The form's fields begin where those of its group do.
    bool aligns() const;
    void readCells();
    void arrange(bool stacked);

    friend class FormWrapGroup;
    QGridLayout *m_layout;
    QWidget *m_widget;
    QPointer<FormWrapGroup> m_group;
    QList<Cell> m_cells; // side by side
    QHash<int, int> m_columnStretch;
    QHash<int, int> m_rowStretch;
    int m_columns = 0;
    int m_ownMinimumWidth = 0;
    bool m_stacked = false;
    bool m_mustStack = false;
    bool m_arranging = false;
};
