#pragma once

#include "materials/magnet.h"

#include <QComboBox>

// Chooses a radial or parallel magnetisation.  Each item carries its value as
// item data.
class MagnetizationComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit MagnetizationComboBox(QWidget *parent = nullptr);

    // Selects the item of that value; a value without item clears the
    // selection.
    void setCurrentValue(const Magnet::Magnetization &value);

Q_SIGNALS:
    // After every change of the current item; a cleared selection emits
    // nothing.
    void currentValueChanged(Magnet::Magnetization value);

private:
    void onCurrentIndexChanged();
};
