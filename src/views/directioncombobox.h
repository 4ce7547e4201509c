#pragma once

#include "materials/magnetmaterial.h"

#include <QComboBox>

// Chooses the direction of a magnetisation: from or toward the centre,
// clockwise or counter-clockwise.  Each item carries its value as item data.
class DirectionComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit DirectionComboBox(QWidget *parent = nullptr);

    // Selects the item of that value; a value without item clears the
    // selection.
    void setCurrentValue(const Magnet::Direction &value);

Q_SIGNALS:
    // After every change of the current item; a cleared selection emits
    // nothing.
    void currentValueChanged(MagnetMaterial::Direction value);

private:
    void onCurrentIndexChanged();
};
