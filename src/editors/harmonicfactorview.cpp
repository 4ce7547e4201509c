#include "editors/harmonicfactorview.h"

#include "core/document.h"
#include "winding/winding.h"

#include "ui_harmonicfactorview.h"

#include <QCursor>
#include <QFontMetricsF>
#include <QLocale>
#include <QToolTip>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QChart>
#include <QtCharts/QValueAxis>

#include <cmath>

using namespace QtCharts;

HarmonicFactorView::HarmonicFactorView(Winding *winding, QWidget *parent)
    : QMainWindow(parent)
    , ui(new Ui::HarmonicFactorView)
    , m_winding(winding)
    , m_series(new QBarSeries)
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Harmonic winding factors"));

    updateFactors();

    auto *chart = new QChart;
    chart->addSeries(m_series);
    chart->setAnimationOptions(QChart::SeriesAnimations);
    chart->legend()->hide();
    chart->createDefaultAxes();

    // The orders stand at the bars' places 0, 1, 2, ...; which of them are
    // written depends on the width (see spaceOrders).
    m_orders = new QCategoryAxis;
    m_orders->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    m_orders->setStartValue(-0.5);
    m_orders->setRange(-0.5, OrderCount - 0.5);
    m_orders->setGridLineVisible(false);
    m_orders->setTitleText(tr("Harmonic"));
    // The default axes of an empty series are replaced by the harmonics below
    // and a fixed factor range.
    for (QAbstractAxis *axis : chart->axes(Qt::Horizontal, m_series)) {
        chart->removeAxis(axis);
        delete axis;
    }
    chart->addAxis(m_orders, Qt::AlignBottom);
    m_series->attachAxis(m_orders);
    spaceOrders(1);
    connect(chart, &QChart::plotAreaChanged, this, [this](const QRectF &plotArea) { spaceOrders(orderStep(plotArea.width())); });
    QList<QAbstractAxis *> vertical = chart->axes(Qt::Vertical, m_series);
    QAbstractAxis *axisY = vertical.isEmpty() ? nullptr : vertical.first();
    if (!axisY) {
        axisY = new QValueAxis;
        chart->addAxis(axisY, Qt::AlignLeft);
        m_series->attachAxis(axisY);
    }
    axisY->setRange(0, 1);
    axisY->setTitleText(tr("Winding factor"));
    m_orders->setTitleFont(axisY->titleFont());

    // The view lets go of the empty chart it started with without deleting it.
    QChart *const started = ui->chartView->chart();
    ui->chartView->setChart(chart);
    delete started;
    ui->chartView->setRenderHint(QPainter::Antialiasing);
    show();

    if (winding) {
        // A new layout arrives through the winding's own signals (a changed
        // slot or pole count, layers, span, parallel paths, layout mode, a file
        // or a hand-made layout), after the winding has laid its coils out anew.
        if (auto *document = qobject_cast<Document *>(winding->parent())) {
            connect(document, &Document::statorNumberSlotsChanged, this, &HarmonicFactorView::updateFactors);
            connect(document, &Document::rotorNumberPolePairsChanged, this, &HarmonicFactorView::updateFactors);
        }
        connect(winding, &Winding::numberLayersChanged, this, &HarmonicFactorView::updateFactors);
        connect(winding, &Winding::coilSpanChanged, this, &HarmonicFactorView::updateFactors);
        connect(winding, &Winding::layoutCoilsChanged, this, &HarmonicFactorView::updateFactors);
        connect(winding, &Winding::changed, this, &HarmonicFactorView::updateFactors);
        // Without its winding the window has nothing to show.
        connect(winding, &QObject::destroyed, this, &QWidget::close);
    }
    connect(m_series, &QAbstractBarSeries::hovered, this, &HarmonicFactorView::showValueToolTip);
}

HarmonicFactorView::~HarmonicFactorView()
{
    delete ui;
}

int HarmonicFactorView::orderStep(qreal plotWidth) const
{
    // Each written order is given the width of its share of the axis less the
    // chart's padding on either side; below the widest order's width the
    // chart cuts it to "...".  Every k-th order is written instead, k from a
    // few round steps, so that the written ones stay easy to count.
    const qreal widest = QFontMetricsF(m_orders->labelsFont()).horizontalAdvance(QString::number(HighestHarmonic));
    const qreal padding = 9;
    for (int step : {1, 2, 3, 4, 5, 10, 20}) {
        const int written = (OrderCount + step - 1) / step;
        if (plotWidth / (written + 1) >= widest + padding)
            return step;
    }
    return OrderCount;
}

void HarmonicFactorView::spaceOrders(int step)
{
    if (step == m_orderStep)
        return;
    m_orderStep = step;
    for (const QString &label : m_orders->categoriesLabels())
        m_orders->remove(label);
    for (int i = 0; i < OrderCount; i += step)
        m_orders->append(QString::number(2 * i + 1), i);
}

QStringList HarmonicFactorView::writtenOrders() const
{
    return m_orders->categoriesLabels();
}

QVector<double> HarmonicFactorView::factors() const
{
    QVector<double> values;
    const QList<QBarSet *> sets = m_series->barSets();
    if (sets.isEmpty())
        return values;
    for (int i = 0; i < sets.first()->count(); ++i)
        values << sets.first()->at(i);
    return values;
}

void HarmonicFactorView::updateFactors()
{
    QVector<double> values;
    for (int n = 1; n <= HighestHarmonic; n += 2)
        values << (m_winding ? m_winding->windingFactor(n) : 0.0);
    // The winding signals every step of one edit: unchanged bars stay, so the
    // chart does not replay its animation for nothing.
    if (values == factors())
        return;
    m_series->clear();
    auto *set = new QBarSet(QStringLiteral("Factor"));
    for (double value : qAsConst(values))
        set->append(value);
    m_series->append(set);
}

void HarmonicFactorView::showValueToolTip(bool status, int index, QBarSet *set)
{
    Q_UNUSED(status)
    if (!set)
        return;
    double value = set->at(index);
    if (std::abs(value) <= 1e-5)
        value = 0;
    QToolTip::showText(QCursor::pos(), QString::number(value, 'g', QLocale::FloatingPointShortest));
}
