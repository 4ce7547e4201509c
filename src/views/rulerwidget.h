#pragma once

#include <QLineF>
#include <QWidget>

namespace Ui {
class RulerWidget;
}

// The ruler read-out: an on/off button for the scene's measuring ruler and the
// ruler's length and direction.
class RulerWidget : public QWidget
{
    Q_OBJECT
public:
    explicit RulerWidget(QWidget *parent = nullptr);
    ~RulerWidget() override;

    void setRuler(const QLineF &line);
    void clearValues();
    void updateToolTip();

    QString lengthText() const;
    QString angleText() const;

Q_SIGNALS:
    void visibleRulerChanged(bool visible);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void buttonClicked(bool checked);
    void updateLabelsVisibility();

    Ui::RulerWidget *ui;
};
