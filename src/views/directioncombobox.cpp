/*
 * Lists the four magnet directions under their display texts and reports a change of the current
 * item as a typed value. The list is filled once in the constructor and stays the same.
 */
#include "views/directioncombobox.h"

#include "views/enumerationcombobox.h"

DirectionComboBox::DirectionComboBox(QWidget *parent) : QComboBox(parent)
{
    // The signal spells the type through MagnetMaterial: make that name known
    // too, for queued connections and signal spies.
    static const int alias = qRegisterMetaType<Magnet::Direction>("MagnetMaterial::Direction");
    Q_UNUSED(alias)
    clear();
    for (Magnet::Direction value : {Magnet::Direction::From, Magnet::Direction::Toward, Magnet::Direction::CW,
                                    Magnet::Direction::CCW})
        EnumerationComboBox::addItem(this, magnetDirectionText(value), value);
    // Connected after filling, so that the first item becoming current emits nothing.
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &DirectionComboBox::onCurrentIndexChanged);
}

void DirectionComboBox::setCurrentValue(const Magnet::Direction &value)
{
    EnumerationComboBox::setCurrentValue(this, value);
}

void DirectionComboBox::onCurrentIndexChanged()
{
    // Only a starting value: the signal is sent just when currentValue() reports success.
    Magnet::Direction value = Magnet::Direction::From;
    if (EnumerationComboBox::currentValue(this, &value))
        Q_EMIT currentValueChanged(value);
}
