#pragma once

#include <QGraphicsItem>

class QFont;

// The 1-based number of a slot, written upright just outside the slot's
// outermost point, at constant screen size.  Where the slots lie too close on
// screen for every number to be read, only every second (third, ...) number
// is written, so that no two overlap.
class NumberSlotItem : public QGraphicsItem
{
public:
    // `count` is the number of slots around the stator.
    NumberSlotItem(int number, int count);

    int number() const { return m_number; }
    int count() const { return m_count; }
    // Distance in pixels from the item's position to the centre of its text.
    static double textOffset(const QFont &font);
    // Every how many slots a number is written when the texts' centres lie on
    // a circle of `radius` pixels: 1 where all fit, up to `count` (only the
    // first) where hardly any do.
    static int shownStep(int count, double radius, const QFont &font);
    // The same with the bounds of the text of `count` in that font.
    static int shownStep(int count, double radius, const QRectF &countText);
    // Whether the number is written at `scale` pixels per millimetre in
    // `font`.
    bool isShownAt(double scale, const QFont &font) const;
    void updateGeometry();

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget = nullptr) override;

private:
    // textOffset in the application's font, and the bounds of a number's
    // text: the winding scene's measures, kept per font.
    double offset() const;
    QRectF textBounds(int number, const QFont &font) const;

    int m_number = 0;
    int m_count = 0;
};
