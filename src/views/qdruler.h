#pragma once

#include <QPoint>
#include <QString>
#include <QVector>
#include <QWidget>

class QGraphicsView;

// A ruler along one edge of a graphics view: major ticks with labels in scene
// units, minor ticks, and a marker at the cursor position.
class QDRuler : public QWidget
{
    Q_OBJECT
public:
    enum Type { Horizontal = 0, Vertical = 1 };
    Q_ENUM(Type)

    QDRuler(QDRuler::Type type, QGraphicsView *view);

    QSize minimumSizeHint() const override;

    Type type() const { return m_type; }
    QPoint cursorPos() const { return m_cursorPos; }

    // The 1-2-5 sequence of tick steps from 1e-5 to 5e5, ascending.
    static const QVector<double> &tickSteps();
    // The smallest tick step whose ticks lie more than minSpacing pixels apart
    // on the view (measured along x), or the largest step when none does.
    static double majorStep(const QGraphicsView *view, int minSpacing);
    // Decimal exponent of a step: round(floor(log10(step))).
    static int stepExponent(double step);
    // Label of a tick value: fixed with -exponent decimals on the horizontal
    // ruler when the exponent is negative, else six significant digits.
    static QString tickLabel(double value, int exponent, Type type);

public Q_SLOTS:
    void redraw();
    void setCursorPos(QPoint cursorPos);
    void setMouseTrack(bool track);

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QGraphicsView *m_view;
    Type m_type;
    QPoint m_cursorPos;
    bool m_mouseTrack = false;
};
