/*
 * Fades a label in and out with one opacity animation, run forward to show it and backward to hide
 * it. The finished handler reads the direction to tell the two apart, so a completed fade-in
 * leaves the label visible.
 */
#include "views/fadelabel.h"

#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>

FadeLabel::FadeLabel(QWidget *parent)
    : QLabel(parent)
{
    // Hidden explicitly, so that showing the parent does not show the label too.
    setVisible(false);
    m_opacityEffect = new QGraphicsOpacityEffect(this);
    m_opacityEffect->setOpacity(1.0);
    setGraphicsEffect(m_opacityEffect);
    m_animation = new QPropertyAnimation(m_opacityEffect, "opacity", this);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setDuration(300);
    connect(m_animation, &QPropertyAnimation::finished, this, [this]() {
        if (m_animation->direction() == QAbstractAnimation::Backward)
            setVisible(false);
    });
}

// The animation goes with the label's children, after the label itself: a
// finish it reports then must not reach the label.
FadeLabel::~FadeLabel()
{
    m_animation->disconnect(this);
}

void FadeLabel::fadeIn()
{
    m_animation->setDirection(QAbstractAnimation::Forward);
    m_animation->setDuration(500);
    m_animation->start(QAbstractAnimation::KeepWhenStopped);
    setVisible(true);
}

void FadeLabel::fadeOut()
{
    if (m_animation->direction() == QAbstractAnimation::Backward
        && m_animation->state() == QAbstractAnimation::Running)
        return;
    // Set before start(), which begins a stopped animation at the end matching its direction: here
    // opacity 1.0.
    m_animation->setDirection(QAbstractAnimation::Backward);
    m_animation->setDuration(100);
    m_animation->start(QAbstractAnimation::KeepWhenStopped);
}

// QFont reports -1 for the size unit not in use. By 1.5, 10 pt becomes 15 pt and 13 px becomes 20
// px, rounded from 19.5.
QFont FadeLabel::scaledFont(const QFont &font, double factor)
{
    QFont scaled = font;
    if (font.pointSizeF() > 0)
        scaled.setPointSizeF(font.pointSizeF() * factor);
    else if (font.pixelSize() > 0)
        scaled.setPixelSize(qRound(font.pixelSize() * factor));
    return scaled;
}
