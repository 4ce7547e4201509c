#include "materialwidgets/bhcurvewidget.h"

#include "materials/akimaspline.h"
#include "materialwidgets/curveplot.h"
#include "ui_bhcurvewidget.h"

#include <algorithm>
#include <cmath>

namespace {
// The curve is drawn through this many steps between its ends.
constexpr int SampleSteps = 1000;
} // namespace

BHCurveWidget::BHCurveWidget(const MaterialIronDescribe &material, QWidget *parent)
    : QMainWindow(parent), ui(new Ui::BHCurveWidget)
{
    CurvePlot::initResources();
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    // The plot names the material in full; the title bar, shortly.
    setWindowTitle(tr("B-H curve: %1").arg(CurvePlot::titleName(material.description)));

    QCustomPlot *plot = ui->customPlot;
    CurvePlot::setup(plot, material.description);

    CurvePlot::setAxisLabels(plot, font(), tr("Magnetic field intensity, %1").arg(material.bhCurve.hUnit),
                             tr("Magnetic flux density, %1").arg(material.bhCurve.bUnit));

    // The table's points in order of field intensity; points that are not
    // finite numbers cannot be drawn at all.
    QVector<double> h, b;
    const int count = std::min(material.bhCurve.h.size(), material.bhCurve.b.size());
    bool dropped = false;
    for (int i = 0; i < count; ++i) {
        const double hi = material.bhCurve.h.at(i);
        const double bi = material.bhCurve.b.at(i);
        if (std::isfinite(hi) && std::isfinite(bi)) {
            h.append(hi);
            b.append(bi);
        } else {
            dropped = true;
        }
    }
    sortPointsByAbscissa(&h, &b);

    // The knee of the curve lies at a few hundred A/m, its measured end at a
    // few hundred thousand: on a logarithmic H axis both can be read.  That
    // needs two field intensities above zero; the point at H = 0 lies left
    // of the axis then.
    const auto positive = std::find_if(h.cbegin(), h.cend(), [](double value) { return value > 0; });
    const bool logarithmic = positive != h.cend() && h.last() > *positive;
    if (logarithmic) {
        for (QCPAxis *axis : {plot->xAxis, plot->xAxis2}) {
            axis->setScaleType(QCPAxis::stLogarithmic);
            QSharedPointer<QCPAxisTickerLog> ticker(new QCPAxisTickerLog);
            ticker->setSubTickCount(8);
            axis->setTicker(ticker);
        }
    }
    if (!h.isEmpty()) {
        const double hMin = logarithmic ? *positive : h.first();
        const auto [bMin, bMax] = std::minmax_element(b.cbegin(), b.cend());
        plot->xAxis2->setRange(hMin, h.last());
        plot->yAxis2->setRange(*bMin, *bMax);
        plot->xAxis->setRange(hMin, h.last());
        plot->yAxis->setRange(*bMin, *bMax);
    }

    QString problem;
    if (count == 0) {
        problem = tr("The material has no B-H curve.");
    } else {
        QString error;
        auto samples = akimaSplineSamples(h, b, SampleSteps, &error);
        if (logarithmic && error.isEmpty()) {
            // As many samples, evenly spread over the decades shown.
            const double first = std::log(*positive);
            const double step = (std::log(h.last()) - first) / SampleSteps;
            for (int i = 0; i <= SampleSteps; ++i)
                samples.first[i] = i == SampleSteps ? h.last() : std::exp(first + i * step);
            samples.second = akimaSplineAt(h, b, samples.first, &error);
            if (!error.isEmpty())
                samples = {};
        }
        if (!error.isEmpty())
            problem = tr("No curve through these points: %1").arg(error);
        QCPGraph *curve = plot->addGraph();
        curve->setData(samples.first, samples.second, true);
        curve->setLineStyle(QCPGraph::lsLine);
        curve->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssNone, 6));
    }
    if (dropped)
        problem += (problem.isEmpty() ? QString() : QStringLiteral("\n"))
                   + tr("Points that are not finite numbers are left out.");
    if (count > 0) {
        QCPGraph *points = plot->addGraph();
        points->setData(h, b, true);
        points->setLineStyle(QCPGraph::lsNone);
        points->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, 6));
    }
    CurvePlot::showMessage(plot, problem);

    zoomReset();

    connect(plot->xAxis, QOverload<const QCPRange &>::of(&QCPAxis::rangeChanged), plot->xAxis2,
            QOverload<const QCPRange &>::of(&QCPAxis::setRange));
    connect(plot->yAxis, QOverload<const QCPRange &>::of(&QCPAxis::rangeChanged), plot->yAxis2,
            QOverload<const QCPRange &>::of(&QCPAxis::setRange));
    connect(ui->buttonZoomIn, &QToolButton::clicked, this, [plot] { CurvePlot::zoom(plot, 0.9); });
    connect(ui->buttonZoomOut, &QToolButton::clicked, this, [plot] { CurvePlot::zoom(plot, 1.1); });
    connect(ui->buttonZoomReset, &QToolButton::clicked, this, &BHCurveWidget::zoomReset);
    connect(plot, &QCustomPlot::mouseRelease, this, [this](QMouseEvent *event) {
        if (event->button() == Qt::RightButton)
            zoomReset();
    });
    show();
}

BHCurveWidget::~BHCurveWidget()
{
    delete ui;
}

void BHCurveWidget::zoomReset()
{
    CurvePlot::zoomReset(ui->customPlot);
}
