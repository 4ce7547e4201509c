/*
 * Joins an iron material combo box, a stacking-factor spin box and a detail button with a menu
 * into one entry. The children's change signals are passed on as the widget's own, and the setters
 * block them. The button opens the material's file, while the menu's actions create separate
 * windows from the current material.
 */
#include "materialwidgets/materialironwidget.h"

#include "views/workspace.h"
#include "base/messagebox.h"
#include "materialwidgets/bhcurvewidget.h"
#include "materialwidgets/curveplot.h"
#include "materialwidgets/ironlosswidget.h"
#include "platform/desktop.h"
#include "ui_materialironwidget.h"

#include <QFileInfo>
#include <QMenu>
#include <QSignalBlocker>

MaterialIronWidget::MaterialIronWidget(QWidget *parent) : QWidget(parent), ui(new Ui::MaterialIronWidget)
{
    CurvePlot::initResources();
    ui->setupUi(this);
    auto *menu = new QMenu(this);
    // setMenu() does not take ownership; the menu is deleted as a child of this widget.
    ui->buttonDetail->setMenu(menu);
    QAction *bhCurve = menu->addAction(QStringLiteral("B-H curve..."));
    QAction *ironLoss = menu->addAction(QStringLiteral("Iron loss..."));

    connect(ui->comboBoxMaterial, &IronComboBox::currentMaterialChanged, this,
            &MaterialIronWidget::updateDetailButton);
    connect(ui->comboBoxMaterial, &IronComboBox::currentMaterialChanged, this, &MaterialIronWidget::materialChanged);
    connect(ui->spinBoxStackingFactor, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &MaterialIronWidget::stackingFactorChanged);
    connect(ui->buttonDetail, &QToolButton::clicked, this, &MaterialIronWidget::openMaterialFile);
    connect(bhCurve, &QAction::triggered, this, &MaterialIronWidget::showBHCurve);
    connect(ironLoss, &QAction::triggered, this, &MaterialIronWidget::showIronLoss);
    // No change signal has reached this widget yet, so the button's first state is set directly.
    updateDetailButton();
}

MaterialIronWidget::~MaterialIronWidget()
{
    delete ui;
}

void MaterialIronWidget::setMaterial(const QString &name)
{
    {
        const QSignalBlocker blocker(ui->comboBoxMaterial);
        ui->comboBoxMaterial->setCurrentMaterial(name);
    }
    // The blocked signal did not reach updateDetailButton(), so the button is brought into line
    // with the new material here.
    updateDetailButton();
}

void MaterialIronWidget::setStackingFactor(double factor)
{
    const QSignalBlocker blocker(ui->spinBoxStackingFactor);
    ui->spinBoxStackingFactor->setValue(factor);
}

void MaterialIronWidget::setEditable(bool editable)
{
    ui->comboBoxMaterial->setEnabled(editable);
    ui->spinBoxStackingFactor->setEnabled(editable);
}

void MaterialIronWidget::updateDetailButton()
{
    ui->buttonDetail->setEnabled(ui->comboBoxMaterial->isMaterialAvailable());
}

void MaterialIronWidget::openMaterialFile()
{
    if (!ui->comboBoxMaterial->isMaterialAvailable())
        return;
    // The library files are plain text: open them in the desktop's editor.
    const QString path = ui->comboBoxMaterial->currentMaterial().path;
    const QString text = tr("Can't open file %1").arg(path);
    // An empty path, a file that no longer exists and a directory all fail isFile() and end in the
    // message without asking the desktop.
    if (!QFileInfo(path).isFile())
        showCritical(text, this);
    else
        Platform::openOrTell(path, text, this, true);
}

void MaterialIronWidget::showBHCurve()
{
    new BHCurveWidget(ui->comboBoxMaterial->currentMaterial(), Workspace::window());
}

void MaterialIronWidget::showIronLoss()
{
    // No pointer is kept, as the window deletes itself when closed. Its parent is the workspace
    // window rather than this widget, so it can stay open after this widget is gone.
    new IronLossWidget(ui->comboBoxMaterial->currentMaterial(), Workspace::window());
}
