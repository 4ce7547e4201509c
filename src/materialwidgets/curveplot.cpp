/*
 * Provides what the curve windows share: a wrapped title above the plot, axis labels, zooming, and
 * a note for data that cannot be drawn. A window calls setup once, adds its graphs and note, and
 * then calls zoomReset, which fits the axes to the graphs and replots. The functions keep no state
 * about a plot; the note is found again by its object name.
 */
#include "materialwidgets/curveplot.h"

#include <qcustomplot.h>

#include <cmath>

// Outside any namespace, as Q_INIT_RESOURCE needs.
static void initMaterialsIconResources()
{
    Q_INIT_RESOURCE(materialsicons);
}

namespace CurvePlot {

namespace {
const char *const messageName = "curveMessage";

// The note is a QObject child of its plot; null when the plot shows none.
QCPItemText *messageItem(const QCustomPlot *plot)
{
    return plot->findChild<QCPItemText *>(QLatin1String(messageName));
}

// A title that breaks into lines at the plot's width instead of making the
// window as wide as a long material description.
class WrappedTitle : public QCPTextElement
{
public:
    using QCPTextElement::QCPTextElement;

protected:
    QSize minimumOuterSizeHint() const override
    {
        const QFontMetrics metrics(mFont);
        const int margins = mMargins.left() + mMargins.right();
        int widestWord = 0;
        for (const QString &word : mText.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            widestWord = qMax(widestWord, metrics.horizontalAdvance(word));
        // The height is measured at the width the plot has now, yet only the widest word is asked
        // for as minimum width. With a widest word of 80, margins of 10 and a viewport of 600, the
        // text wraps at 590 and the minimum width is 90.
        const int width = qMax(widestWord, mParentPlot->viewport().width() - margins);
        const QRect text = metrics.boundingRect(QRect(0, 0, width, 0), Qt::TextWordWrap | Qt::AlignCenter, mText);
        return QSize(widestWord + margins, text.height() + mMargins.top() + mMargins.bottom());
    }
    QSize maximumOuterSizeHint() const override
    {
        // The same height as the minimum keeps the title row from taking space from the plot.
        return QSize(QWIDGETSIZE_MAX, minimumOuterSizeHint().height());
    }
};
} // namespace

QString titleName(const QString &description)
{
    QString name = description.section(QLatin1Char('\n'), 0, 0).simplified();
    if (name.size() <= TitleNameLength)
        return name;
    // Cut at the last space that leaves whole words.
    int cut = TitleNameLength;
    // The search starts one past the limit, a valid index since the name is longer: a space at 48
    // keeps 48 characters, one at 45 keeps 45.
    while (cut > 0 && !name.at(cut).isSpace())
        --cut;
    // No space was found, so a single long word is cut in the middle.
    if (cut == 0)
        cut = TitleNameLength;
    name.truncate(cut);
    // A cut after "steel," thus gives "steel…" without the comma.
    while (!name.isEmpty() && (name.back().isSpace() || name.back().isPunct()))
        name.chop(1);
    return name + QChar(0x2026);
}

void initResources()
{
    // The static initializer runs the registration once, however many windows are opened.
    static const bool done = (initMaterialsIconResources(), true);
    Q_UNUSED(done)
}

void setup(QCustomPlot *plot, const QString &title)
{
    plot->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom | QCP::iSelectPlottables | QCP::iSelectAxes
                          | QCP::iSelectLegend);
    plot->axisRect()->setupFullAxesBox(false);
    // Moves the axis rect down a row to free cell (0, 0) for the title. A second call on the same
    // plot would add a second title.
    plot->plotLayout()->insertRow(0);
    auto *element = new WrappedTitle(plot, title, QFont(QStringLiteral("sans"), 10, QFont::Bold));
    element->setTextFlags(Qt::AlignCenter | Qt::TextWordWrap);
    plot->plotLayout()->addElement(0, 0, element);
}

namespace {
// Scales the axis about the middle of what it shows: on a logarithmic axis
// the middle decade.
void scaleAxis(QCPAxis *axis, double factor)
{
    const QCPRange range = axis->range();
    const bool logarithmic = axis->scaleType() == QCPAxis::stLogarithmic && range.lower > 0;
    // A range of 100 to 10000 is scaled about 1000 on a logarithmic axis and about 5050 on a
    // linear one. The square root needs the positive lower end tested above.
    axis->scaleRange(factor, logarithmic ? std::sqrt(range.lower * range.upper) : range.center());
}
} // namespace

void zoomReset(QCustomPlot *plot)
{
    // Fitting to the data first keeps repeated resets from adding up. A linear range of 0 to 2
    // then becomes -0.05 to 2.05.
    plot->rescaleAxes(false);
    scaleAxis(plot->xAxis, 1.05);
    scaleAxis(plot->yAxis, 1.05);
    plot->replot();
}

void zoom(QCustomPlot *plot, double factor)
{
    // Factors below 1 zoom in. 0.9 followed by 1.1 leaves 0.99 of the range, not the exact start.
    scaleAxis(plot->xAxis, factor);
    scaleAxis(plot->yAxis, factor);
    plot->replot();
}

// Does not replot: the change shows at the next replot, such as the one in zoomReset.
void showMessage(QCustomPlot *plot, const QString &text)
{
    QCPItemText *item = messageItem(plot);
    if (text.isEmpty()) {
        if (item)
            plot->removeItem(item);
        return;
    }
    if (!item) {
        item = new QCPItemText(plot);
        item->setObjectName(QLatin1String(messageName));
        item->setSelectable(false);
        item->setClipToAxisRect(false);
        // Placed relative to the axis rect, centred and 4 % below its top, so the note stays put
        // while the axes are dragged or zoomed.
        item->position->setType(QCPItemPosition::ptAxisRectRatio);
        item->position->setCoords(0.5, 0.04);
        item->setPositionAlignment(Qt::AlignTop | Qt::AlignHCenter);
        item->setTextAlignment(Qt::AlignCenter);
        item->setColor(QColor(160, 0, 0));
        item->setBrush(QBrush(QColor(255, 252, 207, 230)));
        item->setPen(QPen(QColor(160, 0, 0)));
        item->setPadding(QMargins(6, 4, 6, 4));
    }
    item->setText(text);
}

QString message(const QCustomPlot *plot)
{
    const QCPItemText *item = messageItem(plot);
    return item ? item->text() : QString();
}

void setAxisLabels(QCustomPlot *plot, const QFont &baseFont, const QString &xLabel, const QString &yLabel)
{
    QFont labelFont = baseFont;
    labelFont.setPointSize(10);
    plot->xAxis->setLabelFont(labelFont);
    plot->yAxis->setLabelFont(labelFont);
    plot->xAxis->setLabel(xLabel);
    plot->yAxis->setLabel(yLabel);
}

} // namespace CurvePlot
