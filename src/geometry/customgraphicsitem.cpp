#include "geometry/customgraphicsitem.h"

#include <QBrush>
#include <QGraphicsItem>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionGraphicsItem>

void CustomGraphicsItem::paintHighlight(const QGraphicsItem *item, QPainter *painter,
                                        const QStyleOptionGraphicsItem *option) const
{
    if (!item || !painter || !option || !(item->flags() & QGraphicsItem::ItemIsSelectable))
        return;
    const bool mouseOver = option->state & QStyle::State_MouseOver;
    if (!mouseOver && !(option->state & QStyle::State_Selected))
        return;
    painter->save();
    painter->fillPath(item->shape(), QBrush(QColor(30, 44, 255, mouseOver ? 17 : 0), Qt::SolidPattern));
    painter->restore();
}
