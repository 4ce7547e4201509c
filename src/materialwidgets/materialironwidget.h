#pragma once

#include <QWidget>

namespace Ui {
class MaterialIronWidget;
}

// Picks an iron material of the library and its stacking factor (the share of
// the core volume filled by electrical steel).  The detail button opens the
// material's library file in a text editor; its menu opens the B-H curve and
// iron-loss windows of the material.
//
// The setters show a value of the model and emit nothing; only the user's
// changes are reported.  A material name that the library lacks is kept and
// shown as missing.
class MaterialIronWidget : public QWidget
{
    Q_OBJECT
public:
    explicit MaterialIronWidget(QWidget *parent = nullptr);
    ~MaterialIronWidget() override;

    void setMaterial(const QString &name);
    void setStackingFactor(double factor);
    // Enables the material and stacking-factor entries; the detail button and
    // its menu stay usable.
    void setEditable(bool editable);

Q_SIGNALS:
    void materialChanged(const QString &name);
    void stackingFactorChanged(double factor);

private:
    void updateDetailButton();
    void openMaterialFile();
    void showBHCurve();
    void showIronLoss();

    Ui::MaterialIronWidget *ui;
};
