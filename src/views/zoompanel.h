#pragma once

#include <QWidget>

namespace Ui {
class ZoomPanel;
}

// Three zoom buttons (in, fit, out) for a view to place over its viewport.
class ZoomPanel : public QWidget
{
    Q_OBJECT
public:
    explicit ZoomPanel(QWidget *parent = nullptr);
    ~ZoomPanel() override;

    // Shows whether the view keeps its scene fitted, without emitting zoomFit.
    void setZoomFitChecked(bool checked);

Q_SIGNALS:
    void zoomIn();
    void zoomOut();
    void zoomFit(bool on);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Ui::ZoomPanel *ui;
};
