#include "views/modifiedfadelabel.h"

#include "views/workspace.h"

#include "ui_modifiedfadelabel.h"

ModifiedFadeLabel::ModifiedFadeLabel(QWidget *parent)
    : FadeLabel(parent)
    , ui(new Ui::ModifiedFadeLabel)
{
    ui->setupUi(this);

    // The check box mirrors the one flag of the main window; without a main
    // window there is no flag to mirror.
    Workspace::mirrorRightAwaySwitch(ui->checkBoxRigthAwayApplyChanges);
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
