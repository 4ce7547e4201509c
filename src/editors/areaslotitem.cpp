#include "editors/areaslotitem.h"

#include <QPainter>

AreaSlotItem::AreaSlotItem(const QPainterPath &path, bool visible) : QGraphicsPathItem(path)
{
    setFlags(QGraphicsItem::ItemIsSelectable);
    setAcceptHoverEvents(true);
    setZValue(Z);
    initAnimation(this, visible);
}

void AreaSlotItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    Q_UNUSED(option)
    Q_UNUSED(widget)
    const QColor color(0, 0, 255, 64);
    QPen pen(color, 3);
    pen.setCosmetic(true);
    QBrush brush(color, Qt::BDiagPattern);
    // The hatch keeps its screen size at every zoom.
    brush.setTransform(painter->transform().inverted());
    painter->setPen(pen);
    painter->setBrush(brush);
    painter->drawPath(path());
}
