#include "views/protectedwidget.h"

#include "views/wrappedheight.h"

#include "ui_protectedwidget.h"

ProtectedWidget::ProtectedWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::ProtectedWidget)
{
    ui->setupUi(this);
    // The message wraps in a narrow window: the banner grows to show it whole.
    new WrappedHeight(this);
    connect(ui->labelMessage, &QLabel::linkActivated, this, [this]() { Q_EMIT linkActivated(); });
}

ProtectedWidget::~ProtectedWidget()
{
    delete ui;
}
