#include "views/modifiedfadelabel.h"

#include "views/workspace.h"

#include "ui_modifiedfadelabel.h"

ModifiedFadeLabel::ModifiedFadeLabel(QWidget *parent)
    : FadeLabel(parent)
    , ui(new Ui::ModifiedFadeLabel)
{
    ui->setupUi(this);

    // The check box mirrors the one flag of the main window both ways; the
    // setter signals only a real change, so the loop ends.  Without a main
    // window there is no flag to mirror.
    if (Workspace *workspace = Workspace::instance()) {
        ui->checkBoxRigthAwayApplyChanges->setChecked(workspace->rightAwayApplyChangesGeometry());
        connect(ui->checkBoxRigthAwayApplyChanges, &QCheckBox::toggled, workspace,
                &Workspace::setRightAwayApplyChangesGeometry);
        connect(workspace, &Workspace::rightAwayApplyChangesGeometryChanged, ui->checkBoxRigthAwayApplyChanges,
                &QCheckBox::setChecked);
    }
    connect(ui->buttonApply, &QPushButton::clicked, this, &ModifiedFadeLabel::buttonClicked);
}

ModifiedFadeLabel::~ModifiedFadeLabel()
{
    delete ui;
}

void ModifiedFadeLabel::setApplyEnabled(bool enabled)
{
    ui->buttonApply->setEnabled(enabled);
}

void ModifiedFadeLabel::showEvent(QShowEvent *event)
{
    FadeLabel::showEvent(event);
    // The separator and the check box only make sense while the flag is off; with
    // no main window there is no flag to switch, so they stay hidden.
    const Workspace *workspace = Workspace::instance();
    ui->widgetRigthAway->setVisible(workspace && !workspace->rightAwayApplyChangesGeometry());
}
