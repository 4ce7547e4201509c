/*
 * Ties a line's place in a scene to its opacity animation. Fading in adds the line and runs the
 * animation forward; fading out runs it backward, and its finish takes the line out again.
 */
#include "views/hintline.h"

#include <QDebug>
#include <QGraphicsScene>
#include <QPainter>
#include <QPen>
#include <QPropertyAnimation>

HintLine::HintLine()
    : QObject(nullptr)
    , QGraphicsLineItem(nullptr)
    , m_animation(new QPropertyAnimation(this, "opacity", this))
{
    // Width 0 and cosmetic: the line stays one pixel wide at any zoom.
    QPen pen(QBrush(QColor(153, 153, 255)), 0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    pen.setCosmetic(true);
    setPen(pen);
    setZValue(10000);
    setFlag(QGraphicsItem::ItemIsSelectable, false);
    setFlag(QGraphicsItem::ItemIsFocusable, false);
    m_animation->setDuration(300);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    connect(m_animation, &QPropertyAnimation::finished, this, &HintLine::fadeFinished);
}

HintLine::~HintLine()
{
    if (scene())
        scene()->removeItem(this);
}

void HintLine::fadeIn(QGraphicsScene *target)
{
    if (!target || scene() == target)
        return;
    // A line still in another scene is taken out of that one by addItem().
    target->addItem(this);
    m_animation->setDirection(QAbstractAnimation::Forward);
    m_animation->start();
    setVisible(true);
}

void HintLine::fadeOut()
{
    if (!scene() || m_animation->direction() == QAbstractAnimation::Backward)
        return;
    // A fade-in still running turns back from its present opacity: caught at 120 of 300 ms, it
    // falls from 0.4 to 0 in 120 ms.
    m_animation->setDirection(QAbstractAnimation::Backward);
    m_animation->start();
}

bool HintLine::isFadingOut() const
{
    return m_animation->direction() == QAbstractAnimation::Backward
        && m_animation->state() == QAbstractAnimation::Running;
}

void HintLine::fadeFinished()
{
    // A finished fade-in arrives here too and must leave the line in its scene.
    if (m_animation->direction() != QAbstractAnimation::Backward)
        return;
    if (scene())
        scene()->removeItem(this);
    else
        qCritical() << "Error: hintLine does not has scene";
    setVisible(false);
}

void HintLine::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    // Keeps the changed render hint from reaching whatever this painter draws next.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    QGraphicsLineItem::paint(painter, option, widget);
    painter->restore();
}
