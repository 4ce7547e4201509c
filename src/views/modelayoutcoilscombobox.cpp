#include "views/modelayoutcoilscombobox.h"

#include "views/enumerationcombobox.h"

ModeLayoutCoilsComboBox::ModeLayoutCoilsComboBox(QWidget *parent) : QComboBox(parent)
{
    clear();
    EnumerationComboBox::addItem(this, tr("Automatic"), Winding::ModeLayoutCoils::Automatic);
    EnumerationComboBox::addItem(this, tr("Manual"), Winding::ModeLayoutCoils::Manual);
    EnumerationComboBox::addItem(this, tr("From file"), Winding::ModeLayoutCoils::FromFile);
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &ModeLayoutCoilsComboBox::onCurrentIndexChanged);
}

void ModeLayoutCoilsComboBox::setCurrentValue(const Winding::ModeLayoutCoils &value)
{
    EnumerationComboBox::setCurrentValue(this, value);
}

void ModeLayoutCoilsComboBox::onCurrentIndexChanged()
{
    Winding::ModeLayoutCoils value{};
    if (EnumerationComboBox::currentValue(this, &value))
        Q_EMIT currentValueChanged(value);
}
