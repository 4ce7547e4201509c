#pragma once

#include "editors/animateopacityitem.h"
#include "winding/winding.h"

#include <QGraphicsItem>

// The label of a coil side ("+A1") in a small disc of its cell's colour at the
// centre of the cell, drawn upright above the cells and coils at constant
// screen size while the cell holds it, smaller with a smaller cell; outlined
// thickly while its coil is the one selected.
class LabelCoilItem : public AnimateOpacityItem, public QGraphicsItem
{
    Q_OBJECT
    Q_INTERFACES(QGraphicsItem)
public:
    static constexpr double Z = 2000;

    LabelCoilItem(const Winding::CoilSlot &cell, bool visible);
    // The same, at the centroid of the cell's area found by its cell item.
    LabelCoilItem(const Winding::CoilSlot &cell, bool visible, const QPointF &centroid);

    const Winding::CoilSlot &coilSlot() const { return m_cell; }
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool on);
    // Radius in pixels of the disc for the text extent b (pixels).
    double discRadius(double textExtent) const;
    // Radius in scene units of the disc drawn at a view scale (pixels per
    // scene unit) with a font.
    double sceneDiscRadius(double scale, const QFont &font) const;
    // Radius of the largest disc about the item's position inside its cell.
    double room() const { return m_room; }
    void updateGeometry();

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget = nullptr) override;

private:
    // How much the disc and its text shrink at a view scale so that the disc
    // stays inside its cell: 1 where it fits at its screen size.
    double fitFactor(double scale, double textExtent) const;

    Winding::CoilSlot m_cell;
    double m_room = 0;
    bool m_highlighted = false;
    double m_savedZ = 0;
};
