#pragma once

#include "materials/materialirondescribe.h"

#include <QColor>
#include <QList>
#include <QMainWindow>

namespace Ui {
class IronLossWidget;
}

class QCustomPlot;

// The 13 curve colours of the iron-loss window, in the order they are used.
const QList<QColor> &ironLossPalette();

// A window that shows the core losses of one iron material of the library:
// specific loss against peak flux density, one curve per frequency, with the
// coefficients of the model Pil = Kh f^a Bm^b + Ke (f Bm)^2.
//
// Without coefficients in the library file (|a| <= 1e-5) the measured table is
// plotted and the coefficients are fitted to it; the fitted model is drawn as
// dashed curves.  Otherwise the model with the file's coefficients is drawn for
// nine fixed frequencies.  The window shows itself when created and deletes
// itself when closed.
class IronLossWidget : public QMainWindow
{
    Q_OBJECT
public:
    IronLossWidget(const MaterialIronDescribe &material, QWidget *parent = nullptr);
    ~IronLossWidget() override;

private:
    void plotFitted(const MaterialIronDescribe &material);
    void plotCoefficients(const MaterialIronDescribe &material);
    void setCoefficientLabels(double kh, double alfa, double ke, double beta);
    QColor nextColor() const;
    void zoomReset();
    void syncSelection();

    Ui::IronLossWidget *ui;
};
