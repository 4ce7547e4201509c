#pragma once

#include <QWidget>

namespace Ui {
class CursorPosWidget;
}

// The cursor read-out of a geometry view: X, Y, polar radius and polar angle.
class CursorPosWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CursorPosWidget(QWidget *parent = nullptr);
    ~CursorPosWidget() override;

    void setPosition(const QPointF &pos, const int &decimals);

    QString xText() const;
    QString yText() const;
    QString radiusText() const;
    QString angleText() const;

    // Shows the four values on one line, or in two lines of two when one
    // line is wider than `width`.
    void fitWidth(int width);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<QWidget *> cells() const;
    void arrange(int rows);

    Ui::CursorPosWidget *ui;
    int m_rows = 1;
};
