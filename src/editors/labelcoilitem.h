#pragma once

#include "editors/animateopacityitem.h"
#include "winding/winding.h"

#include <QGraphicsItem>

// The label of a coil side ("+A1") in a small disc of its cell's colour at the
// centre of the cell, drawn upright at constant screen size above the cells
// and coils; outlined thickly while its coil is the one selected.
class LabelCoilItem : public AnimateOpacityItem, public QGraphicsItem
{
    Q_OBJECT
    Q_INTERFACES(QGraphicsItem)
public:
    static constexpr double Z = 2000;

    LabelCoilItem(const Winding::CoilSlot &cell, bool visible);

    const Winding::CoilSlot &coilSlot() const { return m_cell; }
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool on);
    // Radius in pixels of the disc for the text extent b (pixels).
    double discRadius(double textExtent) const;
    void updateGeometry();

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget = nullptr) override;

private:
    Winding::CoilSlot m_cell;
    bool m_highlighted = false;
    double m_savedZ = 0;
};
