#include "views/windingcircuitcombobox.h"

#include "views/enumerationcombobox.h"

WindingCircuitComboBox::WindingCircuitComboBox(QWidget *parent) : QComboBox(parent)
{
    EnumerationComboBox::addItem(this, QStringLiteral("Star connection"), Winding::Circuit::StarConnection);
    EnumerationComboBox::addItem(this, QStringLiteral("Delta connection"), Winding::Circuit::DeltaConnection);
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &WindingCircuitComboBox::onCurrentIndexChanged);
}

void WindingCircuitComboBox::setCurrentValue(const Winding::Circuit &value)
{
    EnumerationComboBox::setCurrentValue(this, value);
}

void WindingCircuitComboBox::onCurrentIndexChanged()
{
    Winding::Circuit value{};
    if (EnumerationComboBox::currentValue(this, &value))
        Q_EMIT currentValueChanged(value);
}
