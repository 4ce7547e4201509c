#include "editors/animateopacityitem.h"

#include <QGraphicsItem>
#include <QPropertyAnimation>

AnimateOpacityItem::AnimateOpacityItem(QObject *parent) : QObject(parent)
{
}

AnimateOpacityItem::~AnimateOpacityItem() = default;

void AnimateOpacityItem::initAnimation(QGraphicsItem *item, bool visible)
{
    m_item = item;
    delete m_animation;
    m_animation = new QPropertyAnimation(this, "opacity", this);
    m_animation->setDuration(Duration);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setDirection(visible ? QAbstractAnimation::Forward : QAbstractAnimation::Backward);
    connect(m_animation, &QAbstractAnimation::finished, this, [this] {
        if (m_animation->direction() == QAbstractAnimation::Backward && m_item)
            m_item->hide();
    });
    if (m_item) {
        m_item->setOpacity(1.0);
        m_item->setVisible(visible);
    }
}

void AnimateOpacityItem::fadeIn()
{
    if (!m_item || !m_animation)
        return;
    if (m_item->isVisible()) {
        // Shown again while it fades out: turn back before it hides.
        if (m_animation->state() == QAbstractAnimation::Running
            && m_animation->direction() == QAbstractAnimation::Backward)
            m_animation->setDirection(QAbstractAnimation::Forward);
        return;
    }
    m_animation->setDirection(QAbstractAnimation::Forward);
    m_animation->start();
    m_item->show();
}

void AnimateOpacityItem::fadeOut()
{
    if (!m_item || !m_animation || !m_item->isVisible()
        || m_animation->direction() != QAbstractAnimation::Forward)
        return;
    m_animation->setDirection(QAbstractAnimation::Backward);
    m_animation->start();
}

double AnimateOpacityItem::opacity() const
{
    return m_item ? m_item->opacity() : 0.0;
}

void AnimateOpacityItem::setOpacity(double opacity)
{
    if (m_item)
        m_item->setOpacity(opacity);
}
