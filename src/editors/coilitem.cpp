#include "editors/coilitem.h"

#include "editors/windingscene.h"
#include "views/rulezoomviewer.h"

#include <QPainter>
#include <QPainterPathStroker>
#include <QStyleOptionGraphicsItem>

#include <cmath>

namespace {
// Width in scene units of the band that catches the mouse.
constexpr double PickWidth = 3.0;

QPainterPath strokedPath(const QPainterPath &path, double width)
{
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(path);
}
} // namespace

CoilItem::CoilItem(int phase, const Winding::Coil &coil, const Winding *winding, bool visible)
    : QGraphicsPathItem(winding ? winding->coilPath(coil) : QPainterPath())
    , m_phase(phase)
    , m_coil(coil)
{
    setFlags(QGraphicsItem::ItemIsSelectable);
    setAcceptHoverEvents(true);
    initAnimation(this, visible);
}

double CoilItem::penWidth() const
{
    return m_highlighted ? 3.0 : 1.5;
}

void CoilItem::setHighlighted(bool on)
{
    if (on == m_highlighted)
        return;
    prepareGeometryChange();
    m_highlighted = on;
    if (on) {
        m_savedZ = zValue();
        setZValue(m_savedZ + HighlightRaise);
    } else {
        setZValue(m_savedZ);
    }
    update();
}

void CoilItem::updateGeometry()
{
    prepareGeometryChange();
}

// The halo under the mouse: three times the pen width in whole pixels.
double CoilItem::haloWidth(double scale) const
{
    if (!(scale > 0))
        return PickWidth;
    return 3.0 * std::round(penWidth()) / scale;
}

QRectF CoilItem::boundingRect() const
{
    const double margin = std::max(PickWidth, haloWidth(windingScenePixelScale(this))) / 2.0 + 0.5;
    return path().boundingRect().adjusted(-margin, -margin, margin, margin);
}

QPainterPath CoilItem::shape() const
{
    return strokedPath(path(), PickWidth);
}

void CoilItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    Q_UNUSED(widget)
    const QColor color = phaseColorDark(m_phase);
    QPen pen(color, penWidth(), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setCosmetic(true);
    if (option->state & QStyle::State_MouseOver) {
        // Never wider than the bounds the item announced for the view's scale.
        const double s = sceneScale(painter);
        const double margin = (boundingRect().width() - path().boundingRect().width()) / 2.0;
        const double width = std::min(haloWidth(s), 2.0 * margin - 1.0);
        QColor halo = color;
        halo.setAlpha(64);
        painter->setPen(Qt::NoPen);
        painter->setBrush(halo);
        painter->drawPath(strokedPath(path(), width));
    }
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(path());
}
