#pragma once

#include <QComboBox>

// Chooses the number of winding layers in a slot.  It offers single and double
// layers and grows to ten layers when a winding of more layers is shown.  Each
// item carries its layer count as item data.
class NumberSlotLayersComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit NumberSlotLayersComboBox(QWidget *parent = nullptr);

    // Sizes the list for `numberLayers` (two items up to two layers, ten
    // beyond) and selects that count; a count without item clears the
    // selection.  The list is rebuilt silently: one currentValueChanged
    // follows when the shown count ends up different.
    void updateItems(const int &numberLayers);

Q_SIGNALS:
    // After every change of the shown layer count; a cleared selection emits
    // nothing.
    void currentValueChanged(int numberLayers);

private:
    void onCurrentIndexChanged();
};
