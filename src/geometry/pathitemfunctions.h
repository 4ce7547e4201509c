#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QRectF>

class QGraphicsPathItem;
class QPainter;

// Area centroid of the item's path (item coordinates).
QPointF pathItemCentroid(const QGraphicsPathItem *item);
// The path's own bounding rectangle mapped to the scene.
QRectF pathItemSceneRect(const QGraphicsPathItem *item);
// Strokes the path of a selected, visible item with a wide translucent blue pen.
void paintSelectionOutline(const QGraphicsPathItem *item, QPainter *painter);
// A copy of the path with elements and caches of its own, for a pool task to
// paint while the window's thread paints the path: a path builds what a paint
// needs of it (its bounds, its vector form) when first painted, without a
// lock.
QPainterPath ownCopy(const QPainterPath &path);
