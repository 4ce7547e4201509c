#include "views/sceneitemlocator.h"

#include <QGraphicsItem>
#include <QGraphicsScene>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {
// Cells per side at most: a million cells for a scene of a million items.
constexpr int kMaxCellsPerSide = 1024;

std::atomic<quint64> locatorsMade {0};
} // namespace

quint64 SceneItemLocator::madeCount()
{
    return locatorsMade.load();
}

SceneItemLocator::SceneItemLocator(const QGraphicsScene *scene)
{
    ++locatorsMade;
    if (!scene)
        return;
    // Hidden and fully transparent items are never hit.  (A scene without an
    // index lists all its items in the order they came, not stacked; a query
    // by a rectangle sorts them.)
    QVector<QRectF> bounds;
    const QList<QGraphicsItem *> items =
        scene->items(scene->itemsBoundingRect(), Qt::IntersectsItemBoundingRect, Qt::DescendingOrder, QTransform());
    for (QGraphicsItem *item : items) {
        if (!item->isVisible() || qFuzzyIsNull(item->effectiveOpacity()))
            continue;
        const QTransform toScene = item->sceneTransform();
        m_items.push_back({item, toScene.inverted(), toScene.isIdentity()});
        bounds << item->sceneBoundingRect();
        m_extent |= bounds.last();
    }
    const double side = std::max(m_extent.width(), m_extent.height());
    if (m_items.empty() || !(side > 0) || !std::isfinite(side))
        return;
    // About one cell per item.
    const int perSide = std::min(kMaxCellsPerSide, int(std::ceil(std::sqrt(double(m_items.size())))));
    m_cellSize = side / perSide;
    m_columns = std::max(1, int(std::ceil(m_extent.width() / m_cellSize)));
    m_rows = std::max(1, int(std::ceil(m_extent.height() / m_cellSize)));

    // Two passes: count each cell's items, then place them, top to bottom.
    auto cellsOf = [this](const QRectF &r, int &c0, int &c1, int &r0, int &r1) {
        auto column = [this](double x) {
            return std::clamp(int(std::floor((x - m_extent.left()) / m_cellSize)), 0, m_columns - 1);
        };
        auto row = [this](double y) {
            return std::clamp(int(std::floor((y - m_extent.top()) / m_cellSize)), 0, m_rows - 1);
        };
        c0 = column(r.left());
        c1 = column(r.right());
        r0 = row(r.top());
        r1 = row(r.bottom());
    };
    m_cellStart.assign(size_t(m_columns) * size_t(m_rows) + 1, 0);
    for (const QRectF &r : qAsConst(bounds)) {
        int c0, c1, r0, r1;
        cellsOf(r, c0, c1, r0, r1);
        for (int y = r0; y <= r1; ++y)
            for (int x = c0; x <= c1; ++x)
                ++m_cellStart[size_t(y) * m_columns + x + 1];
    }
    for (size_t c = 1; c < m_cellStart.size(); ++c)
        m_cellStart[c] += m_cellStart[c - 1];
    m_cellItems.resize(size_t(m_cellStart.back()));
    std::vector<int> fill(m_cellStart.begin(), m_cellStart.end() - 1);
    for (int i = 0; i < bounds.size(); ++i) {
        int c0, c1, r0, r1;
        cellsOf(bounds.at(i), c0, c1, r0, r1);
        for (int y = r0; y <= r1; ++y)
            for (int x = c0; x <= c1; ++x)
                m_cellItems[size_t(fill[size_t(y) * m_columns + x]++)] = i;
    }
}

int SceneItemLocator::cellOf(const QPointF &point) const
{
    if (m_cellStart.empty())
        return -1;
    const double x = std::floor((point.x() - m_extent.left()) / m_cellSize);
    const double y = std::floor((point.y() - m_extent.top()) / m_cellSize);
    // A point on the extent's far edges belongs to the last cell.
    const double lastColumn = m_columns - 1;
    const double lastRow = m_rows - 1;
    if (!(x >= 0 && y >= 0 && x <= m_columns && y <= m_rows))
        return -1;
    return int(std::min(y, lastRow)) * m_columns + int(std::min(x, lastColumn));
}

QGraphicsItem *SceneItemLocator::itemAt(const QPointF &point) const
{
    const int cell = cellOf(point);
    if (cell < 0)
        return nullptr;
    for (int k = m_cellStart[size_t(cell)]; k < m_cellStart[size_t(cell) + 1]; ++k) {
        const Candidate &candidate = m_items[size_t(m_cellItems[size_t(k)])];
        const QPointF local = candidate.untransformed ? point : candidate.fromScene.map(point);
        if (candidate.item->contains(local))
            return candidate.item;
    }
    return nullptr;
}
