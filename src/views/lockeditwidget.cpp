#include "views/lockeditwidget.h"

#include "views/wrappedheight.h"

#include "ui_lockeditwidget.h"

LockEditWidget::LockEditWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::LockEditWidget)
{
    ui->setupUi(this);
    // The message wraps in a narrow window: the banner grows to show it whole.
    new WrappedHeight(this);
    connect(ui->labelMessage, &QLabel::linkActivated, this, [this]() { Q_EMIT linkActivated(); });
}

LockEditWidget::~LockEditWidget()
{
    delete ui;
}
