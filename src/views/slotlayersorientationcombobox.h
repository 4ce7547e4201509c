#pragma once

#include "winding/winding.h"

#include <QComboBox>

// Chooses how the layers of a slot lie: one above the other or side by side.
// Each item carries its value as item data; a change of the current item is
// reported with the value.
class SlotLayersOrientationComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit SlotLayersOrientationComboBox(QWidget *parent = nullptr);

    // Selects the item of that value; a value without item clears the
    // selection.
    void setCurrentValue(const Winding::LayersOrientation &value);

Q_SIGNALS:
    // After every change of the current item; a cleared selection emits
    // nothing.
    void currentValueChanged(Winding::LayersOrientation value);

private:
    void onCurrentIndexChanged();
};
