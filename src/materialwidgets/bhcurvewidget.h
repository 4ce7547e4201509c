#pragma once

#include "materials/materialirondescribe.h"

#include <QMainWindow>

namespace Ui {
class BHCurveWidget;
}

// A window that plots the B-H curve of one iron material of the library: the
// table's points as discs and an Akima spline through them.  It shows itself
// when created and deletes itself when closed.
class BHCurveWidget : public QMainWindow
{
    Q_OBJECT
public:
    BHCurveWidget(const MaterialIronDescribe &material, QWidget *parent = nullptr);
    ~BHCurveWidget() override;

private:
    void zoomReset();

    Ui::BHCurveWidget *ui;
};
