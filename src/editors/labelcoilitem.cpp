#include "editors/labelcoilitem.h"

#include "editors/coilslotitem.h"
#include "editors/windingscene.h"
#include "geometry/geometryutils.h"
#include "views/basegeometryscene.h"
#include "views/rulezoomviewer.h"

#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
const QString SampleLabel = QStringLiteral("+A0");
// Half the bounds of a label before the view's scale is known.
constexpr double NominalLabelHalfSize = 5.0;

// The extent of the sample label in a font: the scene's measure, kept per
// font, or a measure of its own outside a winding scene.
double textExtent(const QGraphicsItem *item, const QFont &font)
{
    if (const auto *scene = qobject_cast<const WindingScene *>(item->scene()))
        return scene->sampleLabelExtent(font);
    const QRectF bounds = QFontMetricsF(font).boundingRect(SampleLabel);
    return std::max(bounds.width(), bounds.height());
}

double lineHeight(const QGraphicsItem *item, const QFont &font)
{
    if (const auto *scene = qobject_cast<const WindingScene *>(item->scene()))
        return scene->lineHeight(font);
    return QFontMetricsF(font).height();
}

// The largest disc about `centre` that stays inside the path: the distance to
// the nearest point of its outline.
double roomAround(const QPainterPath &path, const QPointF &centre)
{
    double room = std::numeric_limits<double>::max();
    for (const QPolygonF &polygon : path.toSubpathPolygons()) {
        for (int i = 0; i + 1 < polygon.size(); ++i) {
            const QPointF a = polygon.at(i);
            const QPointF d = polygon.at(i + 1) - a;
            const double length2 = QPointF::dotProduct(d, d);
            const double t = length2 > 0 ? std::clamp(QPointF::dotProduct(centre - a, d) / length2, 0.0, 1.0) : 0.0;
            const QPointF nearest = a + t * d;
            room = std::min(room, std::hypot(centre.x() - nearest.x(), centre.y() - nearest.y()));
        }
    }
    return room == std::numeric_limits<double>::max() ? 0.0 : room;
}

// Below this text height in pixels a label cannot be read: the disc shows
// only the colour of its coil side.
constexpr double SmallestTextPixels = 6.0;
} // namespace

LabelCoilItem::LabelCoilItem(const Winding::CoilSlot &cell, bool visible)
    : LabelCoilItem(cell, visible, pathCentroid(cell.path))
{
    CoilSlotItem::countOutlineMeasure();
}

LabelCoilItem::LabelCoilItem(const Winding::CoilSlot &cell, bool visible, const QPointF &centroid) : m_cell(cell)
{
    setFlags(QGraphicsItem::ItemIsSelectable);
    setZValue(Z);
    setPos(centroid);
    m_room = roomAround(cell.path, centroid);
    CoilSlotItem::countOutlineMeasure();
    initAnimation(this, visible);
}

double LabelCoilItem::discRadius(double extent) const
{
    return (m_highlighted ? 1.4 : 1.2) * extent / 2.0;
}

double LabelCoilItem::fitFactor(double scale, double extent) const
{
    // The disc keeps its screen size while its cell is large enough to hold
    // it; in smaller cells (many slots, or zoomed out) it shrinks with the
    // cell, so that neighbouring discs never cover each other or the slots.
    const double wanted = 1.2 * extent / 2.0;
    if (!(scale > 0) || !(wanted > 0) || !(m_room > 0))
        return 1.0;
    return std::min(1.0, 0.9 * m_room * scale / wanted);
}

double LabelCoilItem::sceneDiscRadius(double scale, const QFont &font) const
{
    const double extent = textExtent(this, font);
    return scale > 0 ? discRadius(extent) * fitFactor(scale, extent) / scale : 0.0;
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
    double half = NominalLabelHalfSize;
    const double s = windingScenePixelScale(this);
    if (s > 0 && scene()) {
        // The disc, or the text box of drawSceneText (1.5 times the text
        // extent), whichever is larger, with the outline.
        const double extent = textExtent(this, scene()->font());
        const double f = fitFactor(s, extent);
        half = std::max(half, (std::max(discRadius(extent), 0.75 * extent) * f + 3.0) / s);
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
    const double extent = textExtent(this, painter->font());
    const double f = fitFactor(s, extent);
    const double r = discRadius(extent) * f / s;
    painter->drawEllipse(QPointF(0, 0), r, r);
    QFont font = painter->font();
    const double textPixels = lineHeight(this, font) * f;
    if (textPixels < SmallestTextPixels)
        return;
    if (f < 1.0) {
        if (font.pixelSize() > 0)
            font.setPixelSize(std::max(1, int(font.pixelSize() * f)));
        else
            font.setPointSizeF(font.pointSizeF() * f);
    }
    painter->save();
    painter->setFont(font);
    painter->setPen(dark);
    drawSceneText(painter, s, QPointF(0, 0), m_cell.label);
    painter->restore();
}
