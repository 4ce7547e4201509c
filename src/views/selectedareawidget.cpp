#include "views/selectedareawidget.h"

#include "views/stylebackground.h"

#include "ui_selectedareawidget.h"

namespace {
QString areaLabel(double area)
{
    return QStringLiteral("%1").arg(area, 0, 'g', -1, QChar(' '));
}
} // namespace

SelectedAreaWidget::SelectedAreaWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::SelectedAreaWidget)
{
    ui->setupUi(this);
    setStyleSheet(QStringLiteral("QWidget#SelectedAreaWidget {background-color: rgba(245, 245, 245, 128);}"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setVisible(false);
    ui->labelSelectedArea->setText(areaLabel(-1));
}

SelectedAreaWidget::~SelectedAreaWidget()
{
    delete ui;
}

void SelectedAreaWidget::setArea(const double &area)
{
    setVisible(area >= 0);
    ui->labelSelectedArea->setText(areaLabel(area));
}

QString SelectedAreaWidget::areaText() const
{
    return ui->labelSelectedArea->text();
}

void SelectedAreaWidget::paintEvent(QPaintEvent *)
{
    paintStyleBackground(this);
}
