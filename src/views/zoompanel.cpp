#include "views/zoompanel.h"

#include "views/stylebackground.h"
#include "views/viewsresources.h"

#include "ui_zoompanel.h"

#include <QSignalBlocker>

ZoomPanel::ZoomPanel(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::ZoomPanel)
{
    initViewsResources();
    ui->setupUi(this);
    setStyleSheet(QStringLiteral("QWidget#%1 {background-color: rgba(245, 245, 245, 128);}").arg(objectName()));
    connect(ui->buttonZoomIn, &QToolButton::clicked, this, &ZoomPanel::zoomIn);
    connect(ui->buttonZoomOut, &QToolButton::clicked, this, &ZoomPanel::zoomOut);
    connect(ui->buttonZoomFit, &QToolButton::toggled, this, &ZoomPanel::zoomFit);
}

ZoomPanel::~ZoomPanel()
{
    delete ui;
}

void ZoomPanel::setZoomFitChecked(bool checked)
{
    const QSignalBlocker blocker(ui->buttonZoomFit);
    ui->buttonZoomFit->setChecked(checked);
}

void ZoomPanel::paintEvent(QPaintEvent *)
{
    paintStyleBackground(this);
}
