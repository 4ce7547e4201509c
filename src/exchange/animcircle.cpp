#include "exchange/animcircle.h"

#include <QBrush>
#include <QPen>
#include <QTimeLine>

AnimCircle::AnimCircle(const QPointF &position, QTimeLine *timeLine)
    : QGraphicsEllipseItem(QRectF())
    , m_timeLine(timeLine)
{
    setPos(position);
    setZValue(10000);
    QPen pen(QColor(255, 0, 0, 128), 0.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setCosmetic(true);
    setPen(pen);
    setBrush(QBrush(QColor(255, 128, 128, 15), Qt::SolidPattern));
}

AnimCircle::~AnimCircle() = default;

void AnimCircle::advance(int phase)
{
    if (phase != 1 || !m_timeLine)
        return;
    const double v = m_timeLine->currentValue();
    setOpacity(1 - v);
    const double r = v * m_maxRadius;
    setRect(QRectF(-r, -r, 2 * r, 2 * r));
}
