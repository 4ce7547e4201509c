#include "editors/coilslotitem.h"

#include "geometry/geometryutils.h"
#include "views/basegeometryscene.h"

#include <QCoreApplication>
#include <QPainter>

CoilSlotItem::CoilSlotItem(const Winding::CoilSlot &cell, int index)
    : QGraphicsPathItem(cell.path)
    , m_cell(cell)
    , m_index(index)
{
    setFlags(QGraphicsItem::ItemIsSelectable | QGraphicsItem::ItemClipsToShape);
    setAcceptHoverEvents(true);
    setToolTip(QCoreApplication::translate("CoilSlotItem", "Area: %1").arg(pathArea(cell.path), 0, 'g'));
}

void CoilSlotItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    Q_UNUSED(option)
    Q_UNUSED(widget)
    QPen pen(QColor(127, 127, 127), 0);
    painter->setPen(pen);
    painter->setBrush(m_cell.color);
    painter->drawPath(path());
    if (m_cell.label.isEmpty())
        return;
    painter->setPen(phaseColorDark(m_cell.phase));
    drawSceneLabel(painter, pathCentroid(path()), m_cell.label);
}
