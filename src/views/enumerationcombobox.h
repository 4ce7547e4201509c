#pragma once

#include <QComboBox>
#include <QIcon>
#include <QVariant>

// Helpers shared by the combo boxes that carry a typed value as the item data
// (Qt::UserRole) of each item.
namespace EnumerationComboBox {

// Appends an item with the value as its data.
template<typename T>
void addItem(QComboBox *box, const QString &text, const T &value)
{
    box->insertItem(box->count(), QIcon(), text, QVariant::fromValue(value));
}

// The value of the current item.  False while no item is current, so that a
// cleared selection is never reported as a value.
template<typename T>
bool currentValue(const QComboBox *box, T *value)
{
    if (box->currentIndex() < 0)
        return false;
    QVariant data = box->currentData(Qt::UserRole);
    if (data.userType() == qMetaTypeId<T>()) {
        *value = data.value<T>();
        return true;
    }
    if (data.isValid() && data.convert(qMetaTypeId<T>())) {
        *value = data.value<T>();
        return true;
    }
    *value = static_cast<T>(0);
    return true;
}

// Makes the item carrying the value current; a value no item carries clears
// the selection.
template<typename T>
void setCurrentValue(QComboBox *box, const T &value)
{
    box->setCurrentIndex(
        box->findData(QVariant::fromValue(value), Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

} // namespace EnumerationComboBox
