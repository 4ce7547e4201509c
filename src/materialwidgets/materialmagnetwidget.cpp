/*
 * Joins a magnet material combo box, a temperature spin box and a detail button into one entry. A
 * user's change runs from the child's signal to the widget's own signal; a setter blocks the
 * child's signal, so showing a model value ends there. The detail button is enabled while the
 * material is in the library.
 */
#include "materialwidgets/materialmagnetwidget.h"

#include "materialwidgets/curveplot.h"
#include "ui_materialmagnetwidget.h"

#include "platform/desktop.h"

#include <QSignalBlocker>

MaterialMagnetWidget::MaterialMagnetWidget(QWidget *parent) : QWidget(parent), ui(new Ui::MaterialMagnetWidget)
{
    CurvePlot::initResources();
    ui->setupUi(this);
    connect(ui->comboBoxMaterial, &MagnetComboBox::currentMaterialChanged, this,
            &MaterialMagnetWidget::updateDetailButton);
    connect(ui->comboBoxMaterial, &MagnetComboBox::currentMaterialChanged, this,
            &MaterialMagnetWidget::materialChanged);
    connect(ui->spinBoxTemperature, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &MaterialMagnetWidget::temperatureChanged);
    connect(ui->buttonDetail, &QToolButton::clicked, this, &MaterialMagnetWidget::openMaterialFile);
    updateDetailButton();
}

MaterialMagnetWidget::~MaterialMagnetWidget()
{
    // Frees the struct of pointers; the widgets it points to are children of this widget and are
    // deleted by QWidget.
    delete ui;
}

void MaterialMagnetWidget::setMaterial(const QString &name)
{
    {
        // The blocker lives only in this scope, so signals work again before the button is
        // updated.
        const QSignalBlocker blocker(ui->comboBoxMaterial);
        ui->comboBoxMaterial->setCurrentMaterial(name);
    }
    updateDetailButton();
}

void MaterialMagnetWidget::setTemperature(double celsius)
{
    const QSignalBlocker blocker(ui->spinBoxTemperature);
    ui->spinBoxTemperature->setValue(celsius);
}

void MaterialMagnetWidget::setEditable(bool editable)
{
    ui->comboBoxMaterial->setEnabled(editable);
    ui->spinBoxTemperature->setEnabled(editable);
}

void MaterialMagnetWidget::updateDetailButton()
{
    ui->buttonDetail->setEnabled(ui->comboBoxMaterial->isMaterialAvailable());
}

void MaterialMagnetWidget::openMaterialFile()
{
    // Repeats the condition that enables the button: a missing material's record carries only a
    // name, so it has no path to open.
    if (!ui->comboBoxMaterial->isMaterialAvailable())
        return;
    const QString path = ui->comboBoxMaterial->currentMaterial().path;
    Platform::openOrTell(path, tr("Can't open file %1").arg(path), this);
}
