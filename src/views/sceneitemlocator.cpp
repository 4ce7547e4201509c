#include "views/sceneitemlocator.h"

#include <QGraphicsItem>
#include <QGraphicsScene>

#include <cmath>

SceneItemLocator::SceneItemLocator(const QGraphicsScene *scene)
{
    if (!scene)
        return;
    // Hidden and fully transparent items are never hit.
    QRectF extent;
    for (QGraphicsItem *item : scene->items(Qt::AscendingOrder)) {
        if (!item->isVisible() || qFuzzyIsNull(item->effectiveOpacity()))
            continue;
        m_items << item;
        extent |= item->sceneBoundingRect();
    }
    // About one cell per item.
    const double side = std::max(extent.width(), extent.height());
    const double cells = std::ceil(std::sqrt(double(std::max(1, int(m_items.size())))));
    m_grid.reset(side > 0 && std::isfinite(side) ? side / cells : 1.0);
    for (int i = 0; i < m_items.size(); ++i) {
        const QRectF r = m_items.at(i)->sceneBoundingRect();
        m_grid.insert(i, r.left(), r.top(), r.right(), r.bottom());
    }
}

QGraphicsItem *SceneItemLocator::itemAt(const QPointF &point) const
{
    const QVector<int> candidates = m_grid.queryPoint(point.x(), point.y());
    for (auto it = candidates.crbegin(); it != candidates.crend(); ++it) {
        QGraphicsItem *item = m_items.at(*it);
        if (item->contains(item->mapFromScene(point)))
            return item;
    }
    return nullptr;
}
