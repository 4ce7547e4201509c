#include "editors/layoutcoilitemdelegate.h"

#include "editors/layoutcoilsmodel.h"

#include <QSpinBox>

QWidget *LayoutCoilItemDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                              const QModelIndex &index) const
{
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    auto *spinBox = qobject_cast<QSpinBox *>(editor);
    const auto *model = qobject_cast<const LayoutCoilsModel *>(index.model());
    if (spinBox && model) {
        int minimum = 1;
        int maximum = 0;
        model->columnRange(index.column(), &minimum, &maximum);
        spinBox->setRange(minimum, std::max(minimum, maximum));
    }
    return editor;
}
