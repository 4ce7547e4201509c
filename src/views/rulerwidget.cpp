#include "views/rulerwidget.h"

#include "geometry/geometryutils.h"
#include "views/roundtodecimals.h"
#include "views/stylebackground.h"
#include "views/viewsresources.h"

#include "ui_rulerwidget.h"

RulerWidget::RulerWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::RulerWidget)
{
    initViewsResources();
    ui->setupUi(this);
    setStyleSheet(QStringLiteral("QWidget#%1 {background-color: rgba(245, 245, 245, 128);}").arg(objectName()));
    ui->labelLength->setAttribute(Qt::WA_TransparentForMouseEvents);
    ui->labelLengthValue->setAttribute(Qt::WA_TransparentForMouseEvents);
    ui->labelAngle->setAttribute(Qt::WA_TransparentForMouseEvents);
    ui->labelAngleValue->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(ui->toolButton, &QToolButton::clicked, this, &RulerWidget::buttonClicked);
    clearValues();
    updateLabelsVisibility();
    updateToolTip();
    adjustSize();
}

RulerWidget::~RulerWidget()
{
    delete ui;
}

void RulerWidget::setRuler(const QLineF &line)
{
    ui->labelLengthValue->setText(
        QStringLiteral("%1").arg(roundToDecimals(line.length(), 3), 0, 'g', -1, QChar(' ')));
    ui->labelAngleValue->setText(
        QStringLiteral("%1°").arg(roundToDecimals(lineAngle(line), 2), 0, 'g', -1, QChar(' ')));
    adjustSize();
}

void RulerWidget::clearValues()
{
    ui->labelLengthValue->setText(QString());
    ui->labelAngleValue->setText(QString());
}

void RulerWidget::updateToolTip()
{
    ui->toolButton->setToolTip(ui->toolButton->isChecked() ? tr("Hide ruler") : tr("Show ruler"));
}

QString RulerWidget::lengthText() const
{
    return ui->labelLengthValue->text();
}

QString RulerWidget::angleText() const
{
    return ui->labelAngleValue->text();
}

void RulerWidget::updateLabelsVisibility()
{
    const bool on = ui->toolButton->isChecked();
    ui->labelLength->setVisible(on);
    ui->labelLengthValue->setVisible(on);
    ui->labelAngle->setVisible(on);
    ui->labelAngleValue->setVisible(on);
}

void RulerWidget::buttonClicked(bool checked)
{
    if (!checked)
        clearValues();
    updateToolTip();
    updateLabelsVisibility();
    adjustSize();
    Q_EMIT visibleRulerChanged(checked);
}

void RulerWidget::paintEvent(QPaintEvent *)
{
    paintStyleBackground(this);
}
