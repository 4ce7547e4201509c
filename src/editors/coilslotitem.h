#pragma once

#include "winding/winding.h"

#include <QFont>
#include <QGraphicsPathItem>

// One slot-and-layer cell of the winding: its region in the colour of the
// coil side it holds, with the side's label ("+A1": sign, phase, path).
class CoilSlotItem : public QGraphicsPathItem
{
public:
    // A cell narrower on the screen than this share of its label's height
    // draws no label.
    static constexpr double LabelShareOfCell = 0.25;

    CoilSlotItem(const Winding::CoilSlot &cell, int index);

    const Winding::CoilSlot &coilSlot() const { return m_cell; }
    // The cell's place in the winding's list of cells.
    int index() const { return m_index; }

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget = nullptr) override;

private:
    Winding::CoilSlot m_cell;
    int m_index = 0;
    // Where the label is drawn: the cell's centroid, found at the first paint.
    QPointF m_labelAt;
    bool m_labelPlaced = false;
    double m_narrowest = 0;
    // The label's bounds in the font it was last drawn in.
    QFont m_labelFont;
    QRectF m_labelBounds;
    bool m_labelMeasured = false;
};
