#pragma once

#include "winding/winding.h"

#include <QComboBox>

// Chooses how the winding's wire is sized: by AWG or SWG gauge, by wire
// diameter or by fill factor.
class WireSizeMethodComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit WireSizeMethodComboBox(QWidget *parent = nullptr);

    // Selects the item of that method; a method without item clears the
    // selection.
    void setCurrentValue(Winding::WireSizeMethod value);

Q_SIGNALS:
    // After every change of the current item; a cleared selection emits nothing.
    void currentValueChanged(Winding::WireSizeMethod value);

private:
    void onCurrentIndexChanged();
};
