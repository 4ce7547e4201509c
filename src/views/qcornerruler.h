#pragma once

#include <QWidget>

// The 20 x 20 square between the two rulers of a RuleZoomViewer.
class QCornerRuler : public QWidget
{
public:
    explicit QCornerRuler(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
