#include "editors/coilslotitem.h"

#include "editors/windingscene.h"
#include "geometry/geometryutils.h"
#include "views/basegeometryscene.h"
#include "views/rulezoomviewer.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>

#include <atomic>
#include <cmath>

namespace {
std::atomic<quint64> outlinesMeasured{0};
}

quint64 CoilSlotItem::outlineMeasures()
{
    return outlinesMeasured.load();
}

void CoilSlotItem::countOutlineMeasure()
{
    ++outlinesMeasured;
}

CoilSlotItem::CoilSlotItem(const Winding::CoilSlot &cell, int index)
    : QGraphicsPathItem(cell.path)
    , m_cell(cell)
    , m_index(index)
    , m_area(pathArea(cell.path))
{
    countOutlineMeasure();
    // The label's place, also that of the label's disc (LabelCoilItem).
    if (!cell.label.isEmpty()) {
        m_labelAt = pathCentroid(cell.path);
        countOutlineMeasure();
    }
    // The outline is a hairline: the cell is picked on its area, and its
    // bounds are its path's, not those of a stroke (slow to find on a large
    // winding's first paint) that would reach into its neighbours.
    setPen(QPen(QColor(127, 127, 127), 0));
    setFlags(QGraphicsItem::ItemIsSelectable);
    setAcceptHoverEvents(true);
    setToolTip(QCoreApplication::translate("CoilSlotItem", "Area: %1").arg(m_area, 0, 'g'));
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
    if (!m_narrowestFound) {
        // About the cell's width across its narrowest way (a long thin cell's
        // width), whatever its angle.
        const double perimeter = path().length();
        countOutlineMeasure();
        m_narrowest = perimeter > 0 ? 2 * std::abs(m_area) / perimeter : 0;
        m_narrowestFound = true;
    }
    // The label keeps its size on the screen; what of it leaves the cell (a
    // view zoomed out) is cut off.  Clipping costs more than the rest of the
    // paint, so a label that fits is drawn as it is, and none is drawn in a
    // cell too narrow on the screen to show more than a sliver of a glyph:
    // of a large winding zoomed out, thousands of them.
    const double scale = sceneScale(painter);
    if (!(scale > 0) || !std::isfinite(scale))
        return;
    if (m_labelFont != painter->font() || !m_labelMeasured) {
        m_labelFont = painter->font();
        // The scene keeps the few labels' measures for all its cells.
        const auto *windingScene = qobject_cast<const WindingScene *>(scene());
        m_labelBounds = windingScene ? windingScene->labelTextBounds(m_cell.label, m_labelFont)
                                     : QFontMetricsF(m_labelFont).boundingRect(m_cell.label);
        m_labelMeasured = true;
    }
    const QRectF &text = m_labelBounds;
    if (m_narrowest * scale < LabelShareOfCell * text.height())
        return;
    painter->setPen(phaseColorDark(m_cell.phase));
    const double side = 1.5 * std::max(text.width(), text.height()) / scale;
    const QRectF box(m_labelAt.x() - text.width() / scale / 2, m_labelAt.y() - side / 2, text.width() / scale, side);
    if (path().contains(box)) {
        drawSceneLabel(painter, m_labelAt, m_cell.label);
        return;
    }
    painter->save();
    painter->setClipPath(path(), Qt::IntersectClip);
    drawSceneLabel(painter, m_labelAt, m_cell.label);
    painter->restore();
}
