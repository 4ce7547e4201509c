#pragma once

#include <QComboBox>

// Chooses the airgap mesh quality: a factor on the element size in the airgap,
// 1.0 being the finest.
// Each item carries its value as item data; a change of the current item is
// reported with the value.
class AirgapMeshQualityComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit AirgapMeshQualityComboBox(QWidget *parent = nullptr);

    // Selects the item of that value; a value without item clears the
    // selection.
    void setCurrentValue(const double &value);

Q_SIGNALS:
    // After every change of the current item; a cleared selection emits
    // nothing.
    void currentValueChanged(double value);

private:
    void onCurrentIndexChanged();
};
