#pragma once

#include "winding/winding.h"

#include <QComboBox>

// Chooses the star or delta connection of the winding's phases.
// Each item carries its value as item data; a change of the current item is
// reported with the value.
class WindingCircuitComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit WindingCircuitComboBox(QWidget *parent = nullptr);

    // Selects the item of that value; a value without item clears the
    // selection.
    void setCurrentValue(const Winding::Circuit &value);

Q_SIGNALS:
    // After every change of the current item; a cleared selection emits
    // nothing.
    void currentValueChanged(Winding::Circuit value);

private:
    void onCurrentIndexChanged();
};
