#pragma once

#include <QGraphicsLineItem>
#include <QObject>

class QPropertyAnimation;

// A cursor hint line of a geometry scene: it joins the scene when it fades in and
// leaves it when its fade-out ends.
class HintLine : public QObject, public QGraphicsLineItem
{
    Q_OBJECT
    Q_PROPERTY(qreal opacity READ opacity WRITE setOpacity)
public:
    HintLine();
    ~HintLine() override;

    void fadeIn(QGraphicsScene *scene);
    void fadeOut();
    bool isFadingOut() const;

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    void fadeFinished();

    QPropertyAnimation *m_animation;
};
