#pragma once

#include "geometry/spatialgrid.h"

#include <QList>
#include <QPointF>

class QGraphicsItem;
class QGraphicsScene;

// Finds the topmost visible item of a scene under a point, as
// QGraphicsScene::itemAt with an identity transform does, without testing every
// item: the items' scene bounds sit in a grid, so a query tests only the few
// items whose bounds reach the point.  For a batch of queries while the scene
// does not change (the material points of a whole machine).
class SceneItemLocator
{
public:
    explicit SceneItemLocator(const QGraphicsScene *scene);

    QGraphicsItem *itemAt(const QPointF &point) const;

private:
    // The items that can be hit, bottom to top.
    QList<QGraphicsItem *> m_items;
    SpatialGrid m_grid;
};
