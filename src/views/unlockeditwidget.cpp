#include "views/unlockeditwidget.h"

#include "views/viewsresources.h"

#include "ui_unlockeditwidget.h"

UnlockEditWidget::UnlockEditWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::UnlockEditWidget)
{
    initViewsResources();
    ui->setupUi(this);
    connect(ui->buttonUnlock, &QPushButton::clicked, this, &UnlockEditWidget::unlockClicked);
}

UnlockEditWidget::~UnlockEditWidget()
{
    delete ui;
}
