#pragma once

#include <QWidget>

namespace Ui {
class SelectedAreaWidget;
}

// The read-out of the summed area of the selected regions; hidden for an empty
// selection (a negative area).
class SelectedAreaWidget : public QWidget
{
    Q_OBJECT
public:
    explicit SelectedAreaWidget(QWidget *parent = nullptr);
    ~SelectedAreaWidget() override;

    void setArea(const double &area);
    QString areaText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Ui::SelectedAreaWidget *ui;
};
