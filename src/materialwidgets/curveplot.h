#pragma once

#include <QString>

class QCPItemText;
class QCustomPlot;
class QFont;

// Plot settings shared by the B-H curve and iron-loss windows.
namespace CurvePlot {

// Makes the icons of the curve windows available (they live in this library).
void initResources();

// The material's description as a window title names it: its first line,
// and no more than `TitleNameLength` characters of it, cut after a whole word
// and ended by an ellipsis (the plot's own title shows it whole).
constexpr int TitleNameLength = 48;
QString titleName(const QString &description);

// Interactions (drag, wheel zoom, selection of graphs, axes and legend), the
// full axes box and a title row with the material's description.
void setup(QCustomPlot *plot, const QString &title);
// Axis titles in a 10-point version of the given font.
void setAxisLabels(QCustomPlot *plot, const QFont &baseFont, const QString &xLabel, const QString &yLabel);

// Shows all graphs with a 5 % margin on the bottom and left axes.
void zoomReset(QCustomPlot *plot);

// Scales the bottom and left axis ranges about their centres and replots.
void zoom(QCustomPlot *plot, double factor);

// A note over the top of the plot area for data that cannot be drawn as a
// curve (object name "curveMessage"); an empty text removes it.
void showMessage(QCustomPlot *plot, const QString &text);

// The plot's note, or an empty text.
QString message(const QCustomPlot *plot);

} // namespace CurvePlot
