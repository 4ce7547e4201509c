/*
 * Offers the wire sizing methods as items that carry their enumeration value, and reports a change
 * as that value instead of an index.
 */
#include "materialwidgets/wiresizemethodcombobox.h"

#include "views/enumerationcombobox.h"

WireSizeMethodComboBox::WireSizeMethodComboBox(QWidget *parent) : QComboBox(parent)
{
    using Method = Winding::WireSizeMethod;
    // The list shows the wire diameter before the fill factor.
    EnumerationComboBox::addItem(this, QStringLiteral("AWG"), Method::AWG);
    EnumerationComboBox::addItem(this, QStringLiteral("SWG"), Method::SWG);
    EnumerationComboBox::addItem(this, QStringLiteral("Wire diameter"), Method::WireDiameter);
    EnumerationComboBox::addItem(this, QStringLiteral("Fill factor"), Method::FillFactor);
    // Connected after the items are added: the first one becomes current by itself, and that
    // change is not reported.
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &WireSizeMethodComboBox::onCurrentIndexChanged);
}

void WireSizeMethodComboBox::setCurrentValue(Winding::WireSizeMethod value)
{
    EnumerationComboBox::setCurrentValue(this, value);
}

void WireSizeMethodComboBox::onCurrentIndexChanged()
{
    // The start value only gives currentValue() a place to write; nothing is emitted unless it
    // returns true.
    Winding::WireSizeMethod value = Winding::WireSizeMethod::AWG;
    if (EnumerationComboBox::currentValue(this, &value))
        Q_EMIT currentValueChanged(value);
}
