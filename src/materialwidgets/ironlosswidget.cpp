/*
 * Plots iron loss against flux density, one curve per frequency, in a window of its own. The
 * material's alfa decides the source: near zero, the measured table is drawn together with a
 * Steinmetz model fitted to it; otherwise the curves are computed from the material's own
 * coefficients. Both ways draw through addCurveWithPoints, which adds two graphs per curve, and
 * take colours from the number of graphs already in the plot, so the order in which graphs are
 * added matters. Afterwards the window keeps opposite axes, and curves and their legend entries,
 * selected together.
 */
#include "materialwidgets/ironlosswidget.h"

#include "materials/akimaspline.h"
#include "materialwidgets/curveplot.h"
#include "materials/steinmetzfit.h"
#include "ui_ironlosswidget.h"

#include <QMap>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

// Passed to the spline sampler for measured, fitted and computed curves alike.
const int measuredSamples = 100;

QString curveName(double frequency, const QString &unit)
{
    // Six significant digits without trailing zeros: 50.0 with unit "Hz" reads "50 Hz".
    return QStringLiteral("%1 %2").arg(frequency, 0, 'g', 6).arg(unit);
}

QPen curvePen(const QColor &color, Qt::PenStyle style, double width)
{
    QPen pen(color);
    pen.setStyle(style);
    pen.setWidthF(width);
    return pen;
}

// Two graphs of one frequency: the spline through the points (in the legend)
// and the points as discs (not selectable, not in the legend).  When no spline
// can be built, only the points are drawn and the reason is returned.
QString addCurveWithPoints(QCustomPlot *plot, QVector<double> x, QVector<double> y, const QPen &pen,
                           const QString &name)
{
    // The vectors are taken by value because they are sorted here; the caller's copies keep their
    // order.
    sortPointsByAbscissa(&x, &y);
    QString error;
    const auto samples = akimaSplineSamples(x, y, measuredSamples, &error);
    // The graph is added even when the spline failed, so the plot grows by two graphs in either
    // case and the colour sequence does not shift.
    QCPGraph *curve = plot->addGraph();
    curve->setData(samples.first, samples.second, false);
    curve->setLineStyle(QCPGraph::lsLine);
    curve->setPen(pen);
    curve->setName(name);

    // Points with a value that is not finite are left out of the discs, while the spline call
    // above was given the full lists.
    QVector<double> px, py;
    for (int i = 0; i < x.size(); ++i) {
        if (std::isfinite(x[i]) && std::isfinite(y[i])) {
            px.append(x[i]);
            py.append(y[i]);
        }
    }
    QCPGraph *points = plot->addGraph();
    points->setData(px, py, false);
    points->setLineStyle(QCPGraph::lsNone);
    points->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, 6));
    points->setPen(pen);
    points->setName(name);
    // syncSelection recognises the disc graphs by this setting and skips them.
    points->setSelectable(QCP::stNone);
    points->removeFromLegend();
    return error;
}

} // namespace

// The order is the order of use. With 13 colours and two graphs per curve, every second entry is
// taken (0, 2, ... 12) and then the odd ones (1, 3, ...), so 13 curves pass before a colour
// repeats. An even number of colours would leave half of them unused.
const QList<QColor> &ironLossPalette()
{
    static const QList<QColor> palette = {
        QColor(0, 0, 255),   QColor(255, 0, 0),   QColor(0, 128, 0),   QColor(128, 128, 0), QColor(128, 0, 128),
        QColor(0, 128, 128), QColor(128, 128, 128), QColor(0, 0, 192), QColor(0, 204, 0),   QColor(204, 0, 0),
        QColor(0, 204, 204), QColor(204, 0, 204), QColor(204, 204, 0),
    };
    return palette;
}

IronLossWidget::IronLossWidget(const MaterialIronDescribe &material, QWidget *parent)
    : QMainWindow(parent), ui(new Ui::IronLossWidget)
{
    // Comes before setupUi so that icons are registered by the time the form is built.
    CurvePlot::initResources();
    ui->setupUi(this);
    // The window has to be created with new, and a pointer to it must not be used after it is
    // closed.
    setAttribute(Qt::WA_DeleteOnClose);
    // The plot names the material in full; the title bar, shortly.
    setWindowTitle(tr("Iron loss: %1").arg(CurvePlot::titleName(material.description)));

    QCustomPlot *plot = ui->customPlot;
    CurvePlot::setup(plot, material.description);

    CurvePlot::setAxisLabels(plot, font(), tr("Peak magnetic flux density, %1").arg(material.ironLoss.fluxDensityUnit),
                             tr("Iron loss, %1").arg(material.ironLoss.lossUnit));

    QFont legendFont = font();
    legendFont.setPointSize(10);
    plot->legend->setFont(legendFont);
    // The selected font equals the normal one, so picking an entry does not change the legend's
    // size.
    plot->legend->setSelectedFont(legendFont);
    plot->legend->setVisible(true);
    // Only single entries can be selected, not the legend box, which has no curve to go with it.
    plot->legend->setSelectableParts(QCPLegend::spItems);
    plot->axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignTop | Qt::AlignLeft);

    // An alfa of 0 means fitting the table, 1.6 means using the stored coefficients. The absolute
    // value sends a clearly negative alfa to the coefficients too.
    if (std::abs(material.alfa) <= 1e-5)
        plotFitted(material);
    else
        plotCoefficients(material);

    // Needs the graphs in place, as it fits the axes to their data and does the replot that shows
    // the note.
    zoomReset();

    // The axes box was set up without linked ranges, so these two connections pass range changes
    // from the bottom axis to the top one and from the left to the right.
    connect(plot->xAxis, QOverload<const QCPRange &>::of(&QCPAxis::rangeChanged), plot->xAxis2,
            QOverload<const QCPRange &>::of(&QCPAxis::setRange));
    connect(plot->yAxis, QOverload<const QCPRange &>::of(&QCPAxis::rangeChanged), plot->yAxis2,
            QOverload<const QCPRange &>::of(&QCPAxis::setRange));
    connect(ui->buttonZoomIn, &QToolButton::clicked, this, [plot] { CurvePlot::zoom(plot, 0.9); });
    connect(ui->buttonZoomOut, &QToolButton::clicked, this, [plot] { CurvePlot::zoom(plot, 1.1); });
    connect(ui->buttonZoomReset, &QToolButton::clicked, this, &IronLossWidget::zoomReset);
    connect(plot, &QCustomPlot::mouseRelease, this, [this](QMouseEvent *event) {
        if (event->button() == Qt::RightButton)
            zoomReset();
    });
    // The signal is sent for selections made by the user, so the selections that syncSelection
    // sets itself do not call it again.
    connect(plot, &QCustomPlot::selectionChangedByUser, this, &IronLossWidget::syncSelection);
    show();
}

IronLossWidget::~IronLossWidget()
{
    // Frees only the struct of pointers; the widgets in it are children of the window and go with
    // it.
    delete ui;
}

// Has to be asked before the curve's graphs are added. With 14 graphs in the plot, 14 % 13 gives
// entry 1.
QColor IronLossWidget::nextColor() const
{
    const QList<QColor> &palette = ironLossPalette();
    return palette.at(ui->customPlot->graphCount() % palette.size());
}

// The parameters run kh, alfa, ke, beta. All four are doubles, so swapped arguments would still
// compile.
void IronLossWidget::setCoefficientLabels(double kh, double alfa, double ke, double beta)
{
    ui->label_a->setText(tr("a= %1").arg(alfa, 0, 'g', 6));
    ui->label_b->setText(tr("b= %1").arg(beta, 0, 'g', 6));
    ui->label_Ke->setText(tr("Ke= %1").arg(ke, 0, 'g', 6));
    ui->label_Kh->setText(tr("Kh= %1").arg(kh, 0, 'g', 6));
}

void IronLossWidget::plotFitted(const MaterialIronDescribe &material)
{
    QCustomPlot *plot = ui->customPlot;
    const IronLossDescribe &table = material.ironLoss;
    // The three lists are read as columns of one table; entries beyond the shortest list are
    // ignored.
    const int rows = std::min({table.frequency.size(), table.fluxDensity.size(), table.loss.size()});

    const SteinmetzFitResult fit = fitSteinmetzCoefficients(table);
    if (fit.ok) {
        const SteinmetzCoefficients &c = fit.coefficients;
        setCoefficientLabels(c.kh, c.alfa, c.ke, c.beta);
    } else {
        const QString none = tr("not fitted");
        ui->label_a->setText(tr("a= %1").arg(none));
        ui->label_b->setText(tr("b= %1").arg(none));
        ui->label_Ke->setText(tr("Ke= %1").arg(none));
        ui->label_Kh->setText(tr("Kh= %1").arg(none));
    }
    // Shown whether or not the fit succeeded.
    ui->labelFitMessage->setText(fit.message);

    // Measured curves, one per distinct frequency in ascending order.
    QList<double> frequencies;
    for (int i = 0; i < rows; ++i) {
        // NaN never equals itself, so without the finite test it would be added once per such row
        // and upset the ordering that std::sort relies on.
        if (std::isfinite(table.frequency.at(i)) && !frequencies.contains(table.frequency.at(i)))
            frequencies.append(table.frequency.at(i));
    }
    std::sort(frequencies.begin(), frequencies.end());

    QStringList problems;
    if (rows == 0)
        problems << tr("The material has no iron-loss table.");
    QMap<double, QColor> colors;
    for (double frequency : qAsConst(frequencies)) {
        QVector<double> b, p;
        for (int i = 0; i < rows; ++i) {
            // Collects the rows of this frequency wherever they stand in the table; they need not
            // be adjacent or sorted by flux density.
            if (qFuzzyCompare(table.frequency.at(i), frequency)) {
                b.append(table.fluxDensity.at(i));
                p.append(table.loss.at(i));
            }
        }
        const QColor color = nextColor();
        // Kept so that the fitted curve of this frequency can be drawn in the same colour later.
        colors.insert(frequency, color);
        const QString name = curveName(frequency, table.frequencyUnit);
        const QString error = addCurveWithPoints(plot, b, p, curvePen(color, Qt::SolidLine, 1), name);
        // The two-argument arg() replaces both markers in one pass, so a percent sign in the name
        // is not taken for a marker.
        if (!error.isEmpty())
            problems << QStringLiteral("%1: %2").arg(name, error);
    }
    // The legend now holds one entry per frequency, as the discs were removed from it. Wrapping
    // after that many rows puts the fitted entries added below into a second column: with three
    // frequencies, measured ones fill rows 0 to 2 on the left and each fitted one lands beside its
    // own.
    if (!frequencies.isEmpty()) {
        plot->legend->setFillOrder(QCPLayoutGrid::foRowsFirst, false);
        plot->legend->setWrap(frequencies.size());
        plot->legend->setFillOrder(QCPLayoutGrid::foRowsFirst, true);
    }

    // The fitted model at the table's flux densities, for every frequency.
    if (fit.ok) {
        QList<double> fluxDensities;
        for (int i = 0; i < rows; ++i) {
            // Flux densities are gathered over all frequencies. If 50 Hz was measured up to 1.8
            // and 1000 Hz only up to 1.0, the fitted 1000 Hz curve still runs to 1.8.
            const double b = table.fluxDensity.at(i);
            if (std::isfinite(b) && !fluxDensities.contains(b))
                fluxDensities.append(b);
        }
        std::sort(fluxDensities.begin(), fluxDensities.end());
        for (double frequency : qAsConst(frequencies)) {
            QVector<double> b, p;
            for (double bj : qAsConst(fluxDensities)) {
                b.append(bj);
                p.append(steinmetzLoss(fit.coefficients, frequency, bj));
            }
            QString error;
            const auto samples = akimaSplineSamples(b, p, measuredSamples, &error);
            QCPGraph *graph = plot->addGraph();
            graph->setData(samples.first, samples.second, false);
            graph->setLineStyle(QCPGraph::lsLine);
            // The keys are the same doubles that were inserted above, so the exact lookup finds
            // them. Dashes set the model apart from the measured curve.
            graph->setPen(curvePen(colors.value(frequency), Qt::DashLine, 0));
            graph->setName(tr("%1 (Steinmetz fitted)").arg(curveName(frequency, table.frequencyUnit)));
        }
    }
    CurvePlot::showMessage(plot, problems.join(QLatin1Char('\n')));
}

void IronLossWidget::plotCoefficients(const MaterialIronDescribe &material)
{
    QCustomPlot *plot = ui->customPlot;
    setCoefficientLabels(material.kh, material.alfa, material.ke, material.beta);
    // Here ke comes before alfa, unlike in the label call above.
    const SteinmetzCoefficients c{material.kh, material.ke, material.alfa, material.beta};
    const QList<double> frequencies = {20, 50, 100, 200, 500, 1000, 2500, 5000, 10000};
    QStringList problems;
    for (double frequency : frequencies) {
        QVector<double> b, p;
        for (int i = 0; i <= 10; ++i) {
            // Eleven points from 0 to 2.0. Multiplying the index avoids the rounding error that
            // repeated adding of 0.2 would build up.
            b.append(0.2 * i);
            p.append(steinmetzLoss(c, frequency, 0.2 * i));
        }
        const QString name = curveName(frequency, material.ironLoss.frequencyUnit);
        // The colour is taken before the function adds its graphs. The nine frequencies use
        // entries 0, 2, ... 12, 1 and 3, all different.
        const QString error = addCurveWithPoints(plot, b, p, curvePen(nextColor(), Qt::SolidLine, 1), name);
        if (!error.isEmpty())
            problems << QStringLiteral("%1: %2").arg(name, error);
    }
    CurvePlot::showMessage(plot, problems.join(QLatin1Char('\n')));
}

void IronLossWidget::zoomReset()
{
    CurvePlot::zoomReset(ui->customPlot);
}

void IronLossWidget::syncSelection()
{
    QCustomPlot *plot = ui->customPlot;
    const auto parts = QCPAxis::spAxis | QCPAxis::spTickLabels;
    // Selecting the line or the tick labels of either axis selects both parts on both axes, so the
    // pair is highlighted as one. Axis titles are not part of this.
    if (plot->xAxis->selectedParts().testFlag(QCPAxis::spAxis)
        || plot->xAxis->selectedParts().testFlag(QCPAxis::spTickLabels)
        || plot->xAxis2->selectedParts().testFlag(QCPAxis::spAxis)
        || plot->xAxis2->selectedParts().testFlag(QCPAxis::spTickLabels)) {
        plot->xAxis2->setSelectedParts(parts);
        plot->xAxis->setSelectedParts(parts);
    }
    if (plot->yAxis->selectedParts().testFlag(QCPAxis::spAxis)
        || plot->yAxis->selectedParts().testFlag(QCPAxis::spTickLabels)
        || plot->yAxis2->selectedParts().testFlag(QCPAxis::spAxis)
        || plot->yAxis2->selectedParts().testFlag(QCPAxis::spTickLabels)) {
        plot->yAxis2->setSelectedParts(parts);
        plot->yAxis->setSelectedParts(parts);
    }
    for (int i = 0; i < plot->graphCount(); ++i) {
        QCPGraph *graph = plot->graph(i);
        if (graph->selectable() == QCP::stNone)
            continue;
        QCPPlottableLegendItem *item = plot->legend->itemWithPlottable(graph);
        if (!item)
            continue;
        // A click on the curve or on its legend entry is enough to select both. The data range
        // covers the whole graph, so the entire curve is highlighted and not just the clicked
        // part.
        if (item->selected() || graph->selected()) {
            item->setSelected(true);
            graph->setSelection(QCPDataSelection(graph->data()->dataRange()));
        }
    }
}
