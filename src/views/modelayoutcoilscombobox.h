#pragma once

#include "winding/winding.h"

#include <QComboBox>

// Chooses how the winding's coils are laid out.
// Each item carries its value as item data; a change of the current item is
// reported with the value.
class ModeLayoutCoilsComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit ModeLayoutCoilsComboBox(QWidget *parent = nullptr);

    // Selects the item of that value; a value without item clears the
    // selection.
    void setCurrentValue(const Winding::ModeLayoutCoils &value);

Q_SIGNALS:
    // After every change of the current item; a cleared selection emits
    // nothing.
    void currentValueChanged(Winding::ModeLayoutCoils value);

private:
    void onCurrentIndexChanged();
};
