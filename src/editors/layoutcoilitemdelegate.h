#pragma once

#include <QStyledItemDelegate>

// The editor of a layout-table cell: the default spin box, bounded to the
// values the winding allows in that column (slots 1 .. slot count, layers
// 1 .. layer count, paths 1 .. parallel paths).
class LayoutCoilItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
};
