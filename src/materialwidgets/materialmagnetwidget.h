#pragma once

#include <QWidget>

namespace Ui {
class MaterialMagnetWidget;
}

// Picks a magnet material of the library and its temperature in degrees Celsius.
// The detail button opens the material's library file.
//
// The setters show a value of the model and emit nothing; only the user's
// changes are reported.  A material name that the library lacks is kept and
// shown as missing, so showing a project never changes it.
class MaterialMagnetWidget : public QWidget
{
    Q_OBJECT
public:
    explicit MaterialMagnetWidget(QWidget *parent = nullptr);
    ~MaterialMagnetWidget() override;

    void setMaterial(const QString &name);
    void setTemperature(double celsius);
    // Enables the material and temperature entries; the detail button stays
    // usable.
    void setEditable(bool editable);

Q_SIGNALS:
    void materialChanged(const QString &name);
    void temperatureChanged(double celsius);

private:
    void updateDetailButton();
    void openMaterialFile();

    Ui::MaterialMagnetWidget *ui;
};
