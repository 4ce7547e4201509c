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
    // The area of the cell's path, and the centroid of that area, where its
    // label goes (for a cell that has one), each found once.
    double area() const { return m_area; }
    QPointF labelCentre() const { return m_labelAt; }

    // How often the outlines of cells have been measured (an area, a
    // centroid, a perimeter or the room about a label: each a walk of the
    // outline with its curves flattened), by the cells and their labels: the
    // work that tests count.
    static quint64 outlineMeasures();
    static void countOutlineMeasure();

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget = nullptr) override;

private:
    Winding::CoilSlot m_cell;
    int m_index = 0;
    double m_area = 0;
    // Where the label is drawn: the cell's centroid.
    QPointF m_labelAt;
    // About the cell's width across its narrowest way, found at the first
    // paint of its label.
    double m_narrowest = 0;
    bool m_narrowestFound = false;
    // The label's bounds in the font it was last drawn in.
    QFont m_labelFont;
    QRectF m_labelBounds;
    bool m_labelMeasured = false;
};
