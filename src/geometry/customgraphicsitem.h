#pragma once

class QGraphicsItem;
class QPainter;
class QStyleOptionGraphicsItem;

// Interface base of the selectable items of the geometry scenes: the hover
// highlight they paint over themselves.
class CustomGraphicsItem
{
public:
    virtual ~CustomGraphicsItem() = default;

    // Fills the item's shape with a faint blue while the mouse is over it.
    void paintHighlight(const QGraphicsItem *item, QPainter *painter, const QStyleOptionGraphicsItem *option) const;
};
