#pragma once

#include "editors/animateopacityitem.h"
#include "winding/winding.h"

#include <QGraphicsPathItem>

// The end turn of one coil: a line in the dark colour of its phase from the
// cell of its first side to the cell of its second, thicker while it is the
// coil selected in the layout table, with a halo under the mouse.
class CoilItem : public AnimateOpacityItem, public QGraphicsPathItem
{
    Q_OBJECT
public:
    static constexpr double Z = 1000;
    static constexpr double HighlightRaise = 10000;

    CoilItem(int phase, const Winding::Coil &coil, const Winding *winding, bool visible);

    int phase() const { return m_phase; }
    const Winding::Coil &coil() const { return m_coil; }
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool on);
    double penWidth() const;
    // Geometry follows the view's scale through the halo.
    void updateGeometry();

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget = nullptr) override;

private:
    double haloWidth(double scale) const;

    int m_phase = 0;
    Winding::Coil m_coil;
    bool m_highlighted = false;
    double m_savedZ = 0;
};
