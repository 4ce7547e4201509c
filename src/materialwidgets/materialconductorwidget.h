#pragma once

#include <QWidget>

namespace Ui {
class MaterialConductorWidget;
}

// Picks a conductor material of the library and its temperature in degrees Celsius.
// The detail button opens the material's library file.
//
// The setters show a value of the model and emit nothing; only the user's
// changes are reported.  A material name that the library lacks is kept and
// shown as missing, so showing a project never changes it.
class MaterialConductorWidget : public QWidget
{
    Q_OBJECT
public:
    explicit MaterialConductorWidget(QWidget *parent = nullptr);
    ~MaterialConductorWidget() override;

    void setMaterial(const QString &name);
    void setTemperature(double celsius);
    // Tool tip of the temperature label and spin box (what the temperature
    // acts on in this place of the machine).
    void setTemperatureToolTip(const QString &text);

    // Enables the material and temperature entries; the detail button stays
    // usable.
    void setEditable(bool editable);

Q_SIGNALS:
    void materialChanged(const QString &name);
    void temperatureChanged(double celsius);

private:
    void updateDetailButton();
    void openMaterialFile();

    Ui::MaterialConductorWidget *ui;
};
