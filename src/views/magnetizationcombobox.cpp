#include "views/magnetizationcombobox.h"

#include "views/enumerationcombobox.h"

MagnetizationComboBox::MagnetizationComboBox(QWidget *parent) : QComboBox(parent)
{
    clear();
    for (Magnet::Magnetization value : {Magnet::Magnetization::Radial, Magnet::Magnetization::Parallel})
        EnumerationComboBox::addItem(this, magnetizationText(value), value);
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &MagnetizationComboBox::onCurrentIndexChanged);
}

void MagnetizationComboBox::setCurrentValue(const Magnet::Magnetization &value)
{
    EnumerationComboBox::setCurrentValue(this, value);
}

void MagnetizationComboBox::onCurrentIndexChanged()
{
    Magnet::Magnetization value = Magnet::Magnetization::Radial;
    if (EnumerationComboBox::currentValue(this, &value))
        Q_EMIT currentValueChanged(value);
}
