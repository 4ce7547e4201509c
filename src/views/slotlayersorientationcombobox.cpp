#include "views/slotlayersorientationcombobox.h"

#include "views/enumerationcombobox.h"

SlotLayersOrientationComboBox::SlotLayersOrientationComboBox(QWidget *parent) : QComboBox(parent)
{
    clear();
    EnumerationComboBox::addItem(this, tr("Upper / Lower"), Winding::LayersOrientation::UpperLower);
    EnumerationComboBox::addItem(this, tr("Left / Right"), Winding::LayersOrientation::LeftRight);
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &SlotLayersOrientationComboBox::onCurrentIndexChanged);
}

void SlotLayersOrientationComboBox::setCurrentValue(const Winding::LayersOrientation &value)
{
    EnumerationComboBox::setCurrentValue(this, value);
}

void SlotLayersOrientationComboBox::onCurrentIndexChanged()
{
    Winding::LayersOrientation value{};
    if (EnumerationComboBox::currentValue(this, &value))
        Q_EMIT currentValueChanged(value);
}
