#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QTransform>

#include <vector>

class QGraphicsItem;
class QGraphicsScene;

// Finds the topmost visible item of a scene under a point, as
// QGraphicsScene::itemAt with an identity transform does, without testing every
// item: each cell of a grid over the scene lists, top to bottom, the items whose
// bounds reach it, so a query tests only those.  For a batch of queries while
// the scene does not change (the material points of a whole machine).
class SceneItemLocator
{
public:
    explicit SceneItemLocator(const QGraphicsScene *scene);

    QGraphicsItem *itemAt(const QPointF &point) const;

    // How many locators this process has made: the work that tests count.
    static quint64 madeCount();

private:
    struct Candidate
    {
        QGraphicsItem *item;
        // Scene to item coordinates, read once: an untransformed item (every
        // region) is asked in scene coordinates as they are.
        QTransform fromScene;
        bool untransformed;
    };

    int cellOf(const QPointF &point) const;

    // The items that can be hit, top to bottom.
    std::vector<Candidate> m_items;
    QRectF m_extent;
    double m_cellSize = 1.0;
    int m_columns = 0;
    int m_rows = 0;
    // The items of cell c, top to bottom, are m_items at the numbers
    // m_cellItems[m_cellStart[c] .. m_cellStart[c + 1]).
    std::vector<int> m_cellStart;
    std::vector<int> m_cellItems;
};
