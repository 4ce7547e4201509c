#pragma once

#include <QObject>

class QGraphicsItem;
class QPropertyAnimation;

// Fades a graphics item in and out: an animation of the item's opacity from 0
// to 1 over 300 ms, run forwards to show the item and backwards to hide it.
// The winding scene's coils, labels and fill overlays derive from it beside
// their graphics item class.
class AnimateOpacityItem : public QObject
{
    Q_OBJECT
    Q_PROPERTY(double opacity READ opacity WRITE setOpacity)

public:
    static constexpr int Duration = 300; // ms

    explicit AnimateOpacityItem(QObject *parent = nullptr);
    ~AnimateOpacityItem() override;

    // Remembers the item, creates its animation and shows or hides it at once.
    void initAnimation(QGraphicsItem *item, bool visible);
    void fadeIn();
    void fadeOut();

    double opacity() const;
    void setOpacity(double opacity);

    QPropertyAnimation *animation() const { return m_animation; }

private:
    QGraphicsItem *m_item = nullptr;
    QPropertyAnimation *m_animation = nullptr;
};
