#pragma once

// Stator winding regions of a simple machine with square coil-side cells, laid
// out as a generated stator delivers them: slot k centred on the polar angle
// 90 - k * 360 / Q degrees (the slot on +y first, the others clockwise), its
// cells in the document's order.

#include "winding/statorwindingregions.h"
#include "winding/winding.h"

#include <QtMath>

struct StatorRegionsFixture
{
    int numberSlots = 12;
    int layers = 2;
    Winding::LayersOrientation orientation = Winding::LayersOrientation::UpperLower;
    double radius = 60;     // mm, centre of layer 0 (UpperLower) or of the slot (LeftRight)
    double layerStep = 6;   // mm between the centres of neighbouring layers
    double cellSize = 4;    // mm, side of a square cell
    double slotBottom = 56; // mm, y of the top slot's outline, bottom
    double slotTopY = 70;   // mm, and top
    double slotWidth = 8;   // mm

    // Centre of the cell of 0-based layer `layer` in slot `slot`.
    QPointF cellCenter(int slot, int layer) const
    {
        const double angle = qDegreesToRadians(90.0 - slot * 360.0 / numberSlots);
        double r = radius;
        double t = 0; // tangential offset, positive counter-clockwise
        if (orientation == Winding::LayersOrientation::UpperLower || layers == 1)
            r += layer * layerStep;
        else
            t = (layer - (layers - 1) / 2.0) * layerStep;
        return QPointF(r * std::cos(angle) - t * std::sin(angle), r * std::sin(angle) + t * std::cos(angle));
    }

    // The 0-based layer of cell position k inside a slot.
    int layerAtPosition(int k) const
    {
        if (layers == 2 && orientation == Winding::LayersOrientation::UpperLower)
            return 1 - k;
        return k;
    }

    QPainterPath square(const QPointF &center) const
    {
        QPainterPath path;
        path.addRect(QRectF(center.x() - cellSize / 2, center.y() - cellSize / 2, cellSize, cellSize));
        return path;
    }

    StatorWindingRegions regions() const
    {
        StatorWindingRegions result;
        for (int s = 0; s < numberSlots; ++s) {
            for (int k = 0; k < layers; ++k)
                result.cells << square(cellCenter(s, layerAtPosition(k)));
        }
        for (int layer = 0; layer < layers; ++layer) {
            StatorWindingRegions::Region region;
            region.centroid = cellCenter(0, layer);
            region.path = square(region.centroid);
            region.layer = layer + 1;
            region.area = cellSize * cellSize;
            result.topSlot << region;
        }
        result.topSlotPath.addRect(QRectF(-slotWidth / 2, slotBottom, slotWidth, slotTopY - slotBottom));
        return result;
    }
};

#include "core/document.h"

#include <QCoreApplication>

// Sets up a document's winding: layers and paths first, then the slot and
// pole counts, then the stator regions, which recalculates everything as a
// geometry generation does.
inline void configureWinding(Document &document, int numberSlots, int polePairs, int layers, int paths = 1,
                             const StatorWindingRegions &regions = StatorWindingRegions())
{
    QCoreApplication::processEvents(); // the winding connects itself on the first turn of the loop
    Winding *winding = document.winding();
    winding->setNumberLayers(layers);
    winding->setParallelPaths(paths);
    document.setStatorNumberSlots(numberSlots);
    document.setRotorNumberPolePairs(polePairs);
    document.setStatorWindingRegions(regions);
}

inline StatorRegionsFixture fixtureFor(int numberSlots, int layers,
                                       Winding::LayersOrientation orientation = Winding::LayersOrientation::UpperLower)
{
    StatorRegionsFixture fixture;
    fixture.numberSlots = numberSlots;
    fixture.layers = layers;
    fixture.orientation = orientation;
    return fixture;
}
