/*
 * Joins a material combo box, a temperature spin box and a detail button into one entry. The
 * children's change signals are passed on as the widget's own, while the setters block them so
 * that a value from the model does not come back as an edit. The detail button follows the
 * material's availability.
 */
#include "materialwidgets/materialconductorwidget.h"

#include "materialwidgets/curveplot.h"
#include "ui_materialconductorwidget.h"

#include "platform/desktop.h"

#include <QSignalBlocker>

MaterialConductorWidget::MaterialConductorWidget(QWidget *parent) : QWidget(parent), ui(new Ui::MaterialConductorWidget)
{
    CurvePlot::initResources();
    ui->setupUi(this);
    // Connected before materialChanged: Qt calls slots in the order of connection, so the button
    // is up to date when outside receivers run.
    connect(ui->comboBoxMaterial, &ConductorComboBox::currentMaterialChanged, this,
            &MaterialConductorWidget::updateDetailButton);
    connect(ui->comboBoxMaterial, &ConductorComboBox::currentMaterialChanged, this,
            &MaterialConductorWidget::materialChanged);
    connect(ui->spinBoxTemperature, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &MaterialConductorWidget::temperatureChanged);
    connect(ui->buttonDetail, &QToolButton::clicked, this, &MaterialConductorWidget::openMaterialFile);
    updateDetailButton();
}

MaterialConductorWidget::~MaterialConductorWidget()
{
    delete ui;
}

void MaterialConductorWidget::setMaterial(const QString &name)
{
    {
        // The block also keeps updateDetailButton() from being called, hence the direct call after
        // this scope.
        const QSignalBlocker blocker(ui->comboBoxMaterial);
        ui->comboBoxMaterial->setCurrentMaterial(name);
    }
    updateDetailButton();
}

void MaterialConductorWidget::setTemperature(double celsius)
{
    // setValue() clamps to the spin box's range and rounds to its decimals; with signals blocked,
    // such an adjusted value is not reported.
    const QSignalBlocker blocker(ui->spinBoxTemperature);
    ui->spinBoxTemperature->setValue(celsius);
}

void MaterialConductorWidget::setTemperatureToolTip(const QString &text)
{
    ui->spinBoxTemperature->setToolTip(text);
    ui->labelTemperature->setToolTip(text);
}

void MaterialConductorWidget::setEditable(bool editable)
{
    ui->comboBoxMaterial->setEnabled(editable);
    ui->spinBoxTemperature->setEnabled(editable);
}

void MaterialConductorWidget::updateDetailButton()
{
    ui->buttonDetail->setEnabled(ui->comboBoxMaterial->isMaterialAvailable());
}

void MaterialConductorWidget::openMaterialFile()
{
    if (!ui->comboBoxMaterial->isMaterialAvailable())
        return;
    const QString path = ui->comboBoxMaterial->currentMaterial().path;
    Platform::openOrTell(path, tr("Can't open file %1").arg(path), this);
}
