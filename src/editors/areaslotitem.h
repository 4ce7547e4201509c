#pragma once

#include "editors/animateopacityitem.h"

#include <QGraphicsPathItem>

// A hatched, translucent blue overlay of an area of the slot on the +y axis
// (the area of the coil or of the slot fill factor), faded in and out.
class AreaSlotItem : public AnimateOpacityItem, public QGraphicsPathItem
{
    Q_OBJECT
public:
    static constexpr double Z = 2000;

    explicit AreaSlotItem(const QPainterPath &path = QPainterPath(), bool visible = false);

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget = nullptr) override;
};
