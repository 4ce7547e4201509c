#include "views/protectedwidget.h"

#include "ui_protectedwidget.h"

ProtectedWidget::ProtectedWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::ProtectedWidget)
{
    ui->setupUi(this);
    connect(ui->labelMessage, &QLabel::linkActivated, this, [this]() { Q_EMIT linkActivated(); });
}

ProtectedWidget::~ProtectedWidget()
{
    delete ui;
}
