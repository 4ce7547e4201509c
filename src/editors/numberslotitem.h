#pragma once

#include <QGraphicsItem>

// The 1-based number of a slot, written upright just outside the slot's
// outermost point, at constant screen size.
class NumberSlotItem : public QGraphicsItem
{
public:
    explicit NumberSlotItem(int number);

    int number() const { return m_number; }
    // Distance in pixels from the item's position to the centre of its text.
    static double textOffset(const QFont &font);
    void updateGeometry();

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget = nullptr) override;

private:
    int m_number = 0;
};
