#pragma once

#include <QGraphicsLineItem>
#include <QLineF>
#include <QObject>

class QPropertyAnimation;

// The measuring ruler of a geometry scene: a line with millimetre ticks and
// labels that the user drags by its ends or its body.
class Ruler : public QObject, public QGraphicsLineItem
{
    Q_OBJECT
    Q_PROPERTY(qreal opacity READ opacity WRITE setOpacity)
public:
    enum Handle { NoHandle = -1, FirstEnd = 0, SecondEnd = 1, Body = 2 };

    Ruler();

    void setLine(const QLineF &line);
    void setEndPoint(const QPointF &p);

    void fadeIn();
    void fadeOut();

    // Which part of the ruler lies at a point in item coordinates.
    int handleAt(const QPointF &p) const;
    // Pixels per scene unit of the first view of the scene, 1 without one.
    double viewScale() const;
    void updateCursor();

    // Positions of the major (every 10 units) and minor (5, 15, ...) ticks of a
    // ruler of the given length.
    static QVector<double> majorTicks(double length);
    static QVector<double> minorTicks(double length);

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

Q_SIGNALS:
    void lineChanged(QLineF line);

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    void setActiveHandle(int handle);

    QPropertyAnimation *m_animation;
    QPointF m_pressAnchor;
    int m_activeHandle = NoHandle;
};
