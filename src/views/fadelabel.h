#pragma once

#include <QLabel>

class QGraphicsOpacityEffect;
class QPropertyAnimation;

// A label that fades in (500 ms) and out (100 ms) through the opacity of a
// graphics effect, and hides itself when a fade-out ends.
class FadeLabel : public QLabel
{
    Q_OBJECT
public:
    explicit FadeLabel(QWidget *parent = nullptr);
    ~FadeLabel() override;

    void fadeIn();
    void fadeOut();

    QPropertyAnimation *animation() const { return m_animation; }
    QGraphicsOpacityEffect *opacityEffect() const { return m_opacityEffect; }

protected:
    // The font scaled by a factor, whether it is given in points or pixels.
    static QFont scaledFont(const QFont &font, double factor);

private:
    QGraphicsOpacityEffect *m_opacityEffect;
    QPropertyAnimation *m_animation;
};
