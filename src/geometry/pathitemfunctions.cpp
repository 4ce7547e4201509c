/*
 * Answers questions about a graphics item through the path it holds, paints its selection outline
 * and makes detached path copies; a null item gives an empty result or paints nothing.
 */
#include "geometry/pathitemfunctions.h"

#include "geometry/geometryutils.h"

#include <QGraphicsPathItem>
#include <QPainter>
#include <QPen>

QPointF pathItemCentroid(const QGraphicsPathItem *item)
{
    return item ? pathCentroid(item->path()) : QPointF();
}

QRectF pathItemSceneRect(const QGraphicsPathItem *item)
{
    if (!item)
        return QRectF();
    // The qualified call skips any override of boundingRect in a subclass, so only the path item's
    // own rectangle is mapped.
    return item->mapToScene(item->QGraphicsPathItem::boundingRect()).boundingRect();
}

void paintSelectionOutline(const QGraphicsPathItem *item, QPainter *painter)
{
    if (!item || !painter || !item->isSelected() || !item->isVisible())
        return;
    QPen pen(QBrush(QColor(30, 44, 255, 64), Qt::SolidPattern), 3, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    // A cosmetic pen keeps the outline three pixels wide at any zoom.
    pen.setCosmetic(true);
    painter->strokePath(item->path(), pen);
}

QPainterPath ownCopy(const QPainterPath &path)
{
    QPainterPath copy = path;
    if (copy.elementCount() > 0) {
        // Moving an element to where it is detaches the copy.
        const QPainterPath::Element first = copy.elementAt(0);
        copy.setElementPositionAt(0, first.x, first.y);
    }
    return copy;
}
