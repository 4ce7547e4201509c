#pragma once

#include <QList>
#include <QPainterPath>
#include <QPointF>

// What the winding needs of the stator's generated regions, in mm: every
// winding region ordered slot by slot (the slot on the +y axis first, the
// others clockwise) and, inside a slot, by cell position; the winding regions
// of the slot on the +y axis with their 1-based layer numbers; and the outline
// of that slot (its winding regions with the air of the same pitch that
// touches them).
struct StatorWindingRegions
{
    struct Region
    {
        QPainterPath path;
        int layer = 0; // 1-based winding layer of the region, 0 for none
        double area = 0;
        QPointF centroid;
    };

    QList<QPainterPath> cells;
    // The centroids of the cells (pathCentroid()), where the regions knew
    // them; else empty.
    QList<QPointF> cellCentroids;
    QList<Region> topSlot;
    QPainterPath topSlotPath;

    bool isEmpty() const { return cells.isEmpty() && topSlot.isEmpty(); }
    // True when the stator holds regions of winding material.
    bool hasWindingRegions() const { return !cells.isEmpty() || !topSlot.isEmpty(); }
    // Summed area of the top slot's winding regions; 0 when there are none.
    double windingArea() const;
    // Area of the top slot's outline; the winding area when the outline is empty.
    double slotArea() const;
};
