#include "views/unlockeditwidget.h"

#include "views/viewsresources.h"
#include "views/wrappedheight.h"

#include "ui_unlockeditwidget.h"

UnlockEditWidget::UnlockEditWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::UnlockEditWidget)
{
    initViewsResources();
    ui->setupUi(this);
    // The message wraps in a narrow window: the banner grows to show it whole.
    new WrappedHeight(this);
    connect(ui->buttonUnlock, &QPushButton::clicked, this, &UnlockEditWidget::unlockClicked);
}

UnlockEditWidget::~UnlockEditWidget()
{
    delete ui;
}
