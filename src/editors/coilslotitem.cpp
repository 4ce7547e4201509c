#include "editors/coilslotitem.h"

#include "geometry/geometryutils.h"
#include "views/basegeometryscene.h"
#include "views/rulezoomviewer.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

CoilSlotItem::CoilSlotItem(const Winding::CoilSlot &cell, int index)
    : QGraphicsPathItem(cell.path)
    , m_cell(cell)
    , m_index(index)
{
    // The outline is a hairline: the cell is picked on its area, and its
    // bounds are its path's, not those of a stroke (slow to find on a large
    // winding's first paint) that would reach into its neighbours.
    setPen(QPen(QColor(127, 127, 127), 0));
    setFlags(QGraphicsItem::ItemIsSelectable);
    setAcceptHoverEvents(true);
    setToolTip(QCoreApplication::translate("CoilSlotItem", "Area: %1").arg(pathArea(cell.path), 0, 'g'));
}

void CoilSlotItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    Q_UNUSED(option)
    Q_UNUSED(widget)
    painter->setPen(pen());
    painter->setBrush(m_cell.color);
    painter->drawPath(path());
    if (m_cell.label.isEmpty())
        return;
    if (!m_labelPlaced) {
        m_labelAt = pathCentroid(path());
        m_labelPlaced = true;
    }
    painter->setPen(phaseColorDark(m_cell.phase));
    // The label keeps its size on the screen; what of it leaves the cell (a
    // view zoomed out) is cut off.  Clipping costs more than the rest of the
    // paint, so a label that fits is drawn as it is.
    const double scale = sceneScale(painter);
    const QRectF text = QFontMetricsF(painter->font()).boundingRect(m_cell.label);
    const double side = 1.5 * std::max(text.width(), text.height()) / scale;
    const QRectF box(m_labelAt.x() - text.width() / scale / 2, m_labelAt.y() - side / 2, text.width() / scale, side);
    if (scale > 0 && std::isfinite(scale) && path().contains(box)) {
        drawSceneLabel(painter, m_labelAt, m_cell.label);
        return;
    }
    painter->save();
    painter->setClipPath(path(), Qt::IntersectClip);
    drawSceneLabel(painter, m_labelAt, m_cell.label);
    painter->restore();
}
