/*
 * Holds one of two lists, two items or ten, with maxCount telling which one is in place. A change
 * of index passes through onCurrentIndexChanged to currentValueChanged, while updateItems works
 * with signals blocked and compares the value before and after, so that it emits at most once.
 */
#include "views/numberslotlayerscombobox.h"

#include "views/enumerationcombobox.h"

#include <QSignalBlocker>

NumberSlotLayersComboBox::NumberSlotLayersComboBox(QWidget *parent) : QComboBox(parent)
{
    clear();
    setMaxCount(2);
    EnumerationComboBox::addItem(this, tr("Single layer"), 1);
    EnumerationComboBox::addItem(this, tr("Double layer"), 2);
    // Connected last, so that the first item becoming current while the list fills is not
    // reported.
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &NumberSlotLayersComboBox::onCurrentIndexChanged);
}

void NumberSlotLayersComboBox::updateItems(const int &numberLayers)
{
    int before = 0;
    const bool hadValue = EnumerationComboBox::currentValue(this, &before);
    {
        // Shrinking removes the current item and moves the selection through
        // values nobody chose: rebuild without signals.
        const QSignalBlocker blocker(this);
        if (numberLayers <= 2) {
            // Lowering the maximum also removes the items beyond it.
            if (maxCount() > 2)
                setMaxCount(2);
        } else if (maxCount() < 10) {
            // Raised before adding, since a combo box ignores items beyond its maximum. Once it is
            // 10, this branch is skipped and nothing is added twice.
            setMaxCount(10);
            EnumerationComboBox::addItem(this, tr("Three layers"), 3);
            EnumerationComboBox::addItem(this, tr("Four layers"), 4);
            EnumerationComboBox::addItem(this, tr("Five layers"), 5);
            EnumerationComboBox::addItem(this, tr("Six layers"), 6);
            EnumerationComboBox::addItem(this, tr("Seven layers"), 7);
            EnumerationComboBox::addItem(this, tr("Eight layers"), 8);
            EnumerationComboBox::addItem(this, tr("Nine layers"), 9);
            EnumerationComboBox::addItem(this, tr("Ten layers"), 10);
        }
        EnumerationComboBox::setCurrentValue(this, numberLayers);
    }
    int after = 0;
    // Going from 2 to 4 emits 4 once; going from no selection to 2 emits 2.
    if (EnumerationComboBox::currentValue(this, &after) && (!hadValue || after != before))
        Q_EMIT currentValueChanged(after);
}

void NumberSlotLayersComboBox::onCurrentIndexChanged()
{
    int value = 0;
    if (EnumerationComboBox::currentValue(this, &value))
        Q_EMIT currentValueChanged(value);
}
