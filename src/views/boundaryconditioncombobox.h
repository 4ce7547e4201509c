#pragma once

#include "core/document.h"

#include <QComboBox>

// Chooses the boundary condition of the mesh sector among those the machine
// allows.  Each item carries its value as item data.
class BoundaryConditionComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit BoundaryConditionComboBox(QWidget *parent = nullptr);

    // Selects the item of that value; a value without item clears the
    // selection.
    void setCurrentValue(const Document::BoundaryCondition &value);

    // Offers the conditions of a machine that allows at most `allowed` with
    // `numberPolePairs` pole pairs: Antiperiodic (and Periodic with more than
    // one pole pair) and None; Periodic (more than one pole pair) and None; or
    // None alone.  The current position is kept when it still exists.  Emits
    // nothing: the caller sets the value afterwards.
    void updateItems(const Document::BoundaryCondition &allowed, int numberPolePairs);

Q_SIGNALS:
    // After every change of the current item by the user or setCurrentValue(); a
    // cleared selection emits nothing.
    void currentValueChanged(Document::BoundaryCondition value);

private:
    void onCurrentIndexChanged();
};
