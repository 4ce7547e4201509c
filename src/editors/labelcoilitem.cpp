#include "editors/labelcoilitem.h"

#include "editors/windingscene.h"
#include "geometry/geometryutils.h"
#include "views/basegeometryscene.h"
#include "views/rulezoomviewer.h"

#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QPainter>

#include <cmath>

namespace {
const QString SampleLabel = QStringLiteral("+A0");
// Half the bounds of a label before the view's scale is known.
constexpr double NominalHalfSize = 5.0;

double textExtent(const QFont &font)
{
    const QRectF bounds = QFontMetricsF(font).boundingRect(SampleLabel);
    return std::max(bounds.width(), bounds.height());
}
} // namespace

LabelCoilItem::LabelCoilItem(const Winding::CoilSlot &cell, bool visible) : m_cell(cell)
{
    setFlags(QGraphicsItem::ItemIsSelectable);
    setZValue(Z);
    setPos(pathCentroid(cell.path));
    initAnimation(this, visible);
}

double LabelCoilItem::discRadius(double extent) const
{
    return (m_highlighted ? 1.4 : 1.2) * extent / 2.0;
}

void LabelCoilItem::setHighlighted(bool on)
{
    if (on == m_highlighted)
        return;
    prepareGeometryChange();
    m_highlighted = on;
    if (on) {
        m_savedZ = zValue();
        setZValue(m_savedZ + 10000);
    } else {
        setZValue(m_savedZ);
    }
    update();
}

void LabelCoilItem::updateGeometry()
{
    prepareGeometryChange();
}

QRectF LabelCoilItem::boundingRect() const
{
    double half = NominalHalfSize;
    const double s = windingScenePixelScale(this);
    if (s > 0 && scene()) {
        // The disc, or the text box of drawSceneText (1.5 times the text
        // extent), whichever is larger, with the outline.
        const double extent = textExtent(scene()->font());
        half = std::max(half, (std::max(discRadius(extent), 0.75 * extent) + 3.0) / s);
    }
    return QRectF(-half, -half, 2 * half, 2 * half);
}

void LabelCoilItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    Q_UNUSED(option)
    Q_UNUSED(widget)
    const double s = sceneScale(painter);
    if (!(s > 0))
        return;
    const QColor dark = phaseColorDark(m_cell.phase);
    QPen pen(dark, m_highlighted ? 3.0 : 0.3);
    pen.setCosmetic(true);
    painter->setPen(pen);
    painter->setBrush(m_cell.color);
    const double r = discRadius(textExtent(painter->font())) / s;
    painter->drawEllipse(QPointF(0, 0), r, r);
    painter->setPen(dark);
    drawSceneText(painter, s, QPointF(0, 0), m_cell.label);
}
