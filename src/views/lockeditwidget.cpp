#include "views/lockeditwidget.h"

#include "ui_lockeditwidget.h"

LockEditWidget::LockEditWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::LockEditWidget)
{
    ui->setupUi(this);
    connect(ui->labelMessage, &QLabel::linkActivated, this, [this]() { Q_EMIT linkActivated(); });
}

LockEditWidget::~LockEditWidget()
{
    delete ui;
}
