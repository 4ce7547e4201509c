#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <QVector>

class Winding;

namespace QtCharts {
class QBarSeries;
class QBarSet;
class QCategoryAxis;
} // namespace QtCharts

namespace Ui {
class HarmonicFactorView;
}

// A window with the winding factors of the odd harmonics 1 to 79 of a winding
// as a bar chart.  It follows the winding while it is open and deletes itself
// when closed.
class HarmonicFactorView : public QMainWindow
{
    Q_OBJECT
public:
    static constexpr int HighestHarmonic = 79;
    static constexpr int OrderCount = (HighestHarmonic + 1) / 2;

    HarmonicFactorView(Winding *winding, QWidget *parent = nullptr);
    ~HarmonicFactorView() override;

    // Refills the bars from the winding; bars that would not change stay.
    void updateFactors();
    // Shows the value of the bar under the mouse as a tool tip.
    void showValueToolTip(bool status, int index, QtCharts::QBarSet *set);

    // The factors on show, harmonic 1 first.
    QVector<double> factors() const;
    QtCharts::QBarSeries *series() const { return m_series; }
    // The orders written under the bars: all of them where the chart is wide
    // enough, every k-th where it is not.
    QStringList writtenOrders() const;

private:
    int orderStep(qreal plotWidth) const;
    void spaceOrders(int step);

    Ui::HarmonicFactorView *ui;
    QPointer<Winding> m_winding;
    QtCharts::QBarSeries *m_series = nullptr;
    QtCharts::QCategoryAxis *m_orders = nullptr;
    int m_orderStep = 0;
};
