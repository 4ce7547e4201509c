#include "views/cursorposwidget.h"

#include "geometry/polarpoint.h"
#include "views/roundtodecimals.h"
#include "views/stylebackground.h"

#include "ui_cursorposwidget.h"

CursorPosWidget::CursorPosWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CursorPosWidget)
{
    ui->setupUi(this);
    ui->labelX->clear();
    ui->labelY->clear();
    ui->labelRadius->clear();
    ui->labelAngle->clear();
    setStyleSheet(QStringLiteral("QWidget#CursorPosWidget {background-color: rgba(245, 245, 245, 128);}"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

CursorPosWidget::~CursorPosWidget()
{
    delete ui;
}

void CursorPosWidget::setPosition(const QPointF &pos, const int &decimals)
{
    const QString pattern = QStringLiteral("%1");
    ui->labelX->setText(pattern.arg(roundToDecimals(pos.x(), decimals), 0, 'g', -1, QChar(' ')));
    ui->labelY->setText(pattern.arg(roundToDecimals(pos.y(), decimals), 0, 'g', -1, QChar(' ')));
    const PolarPoint polar(pos);
    ui->labelRadius->setText(pattern.arg(roundToDecimals(polar.radius, decimals), 0, 'g', -1, QChar(' ')));
    ui->labelAngle->setText(QStringLiteral("%1°").arg(roundToDecimals(polar.angle, 1), 0, 'g', -1, QChar(' ')));
}

QString CursorPosWidget::xText() const
{
    return ui->labelX->text();
}

QString CursorPosWidget::yText() const
{
    return ui->labelY->text();
}

QString CursorPosWidget::radiusText() const
{
    return ui->labelRadius->text();
}

QString CursorPosWidget::angleText() const
{
    return ui->labelAngle->text();
}

void CursorPosWidget::paintEvent(QPaintEvent *)
{
    paintStyleBackground(this);
}
