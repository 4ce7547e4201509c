#pragma once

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
