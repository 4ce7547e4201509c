#include "views/ruler.h"

#include <QCursor>
#include <QFontMetricsF>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsScene>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QPainter>
#include <QPropertyAnimation>
#include <QStyleOptionGraphicsItem>

#include <cmath>

namespace {
// Pixel sizes of the ruler's drawing: tick band, handle circles, grab squares.
constexpr double BandPixels = 15.0;
constexpr double HandleRadiusPixels = 7.0;
constexpr double GrabPixels = 4.0;
} // namespace

Ruler::Ruler()
    : QObject(nullptr)
    , QGraphicsLineItem(nullptr)
    , m_animation(new QPropertyAnimation(this, "opacity", this))
{
    setFlag(QGraphicsItem::ItemIsMovable, true);
    setFlag(QGraphicsItem::ItemIsSelectable, false);
    setAcceptHoverEvents(true);
    setAcceptedMouseButtons(Qt::LeftButton | Qt::RightButton);
    setZValue(9999);
    setVisible(false);
    setLine(QLineF(0, 0, 20, 0));

    auto *shadow = new QGraphicsDropShadowEffect;
    shadow->setColor(QColor(255, 255, 255, 255));
    shadow->setOffset(0, 0);
    shadow->setBlurRadius(5);
    setGraphicsEffect(shadow);

    m_animation->setDuration(300);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    connect(m_animation, &QPropertyAnimation::finished, this, [this]() {
        if (m_animation->direction() == QAbstractAnimation::Backward)
            setVisible(false);
    });
}

void Ruler::setLine(const QLineF &newLine)
{
    if (newLine == line())
        return;
    prepareGeometryChange();
    QGraphicsLineItem::setLine(newLine);
    Q_EMIT lineChanged(newLine);
}

void Ruler::setEndPoint(const QPointF &p)
{
    setLine(QLineF(line().p1(), p));
}

void Ruler::fadeIn()
{
    if (!scene())
        return;
    m_animation->setDirection(QAbstractAnimation::Forward);
    m_animation->start();
    setVisible(true);
}

void Ruler::fadeOut()
{
    if (!scene() || m_animation->direction() == QAbstractAnimation::Backward)
        return;
    m_animation->setDirection(QAbstractAnimation::Backward);
    m_animation->start();
}

double Ruler::viewScale() const
{
    if (!scene() || scene()->views().isEmpty())
        return 1.0;
    const QTransform t = scene()->views().first()->viewportTransform();
    const QRectF unit = t.map(QPolygonF(QRectF(0, 0, 1, 1))).boundingRect();
    const double s = qMax(unit.width(), unit.height());
    return s > 0 && std::isfinite(s) ? s : 1.0;
}

int Ruler::handleAt(const QPointF &p) const
{
    const double c = GrabPixels / viewScale();
    const QLineF l = line();
    if (QRectF(l.p2().x() - c, l.p2().y() - c, 2 * c, 2 * c).contains(p))
        return SecondEnd;
    if (QRectF(l.p1().x() - c, l.p1().y() - c, 2 * c, 2 * c).contains(p))
        return FirstEnd;
    if (shape().contains(p))
        return Body;
    return NoHandle;
}

void Ruler::updateCursor()
{
    if (m_activeHandle == Body)
        setCursor(Qt::SizeAllCursor);
    else if (m_activeHandle == FirstEnd || m_activeHandle == SecondEnd)
        setCursor(Qt::PointingHandCursor);
    else
        setCursor(Qt::ArrowCursor);
}

void Ruler::setActiveHandle(int handle)
{
    if (handle == m_activeHandle)
        return;
    m_activeHandle = handle;
    updateCursor();
}

QVector<double> Ruler::majorTicks(double length)
{
    QVector<double> ticks;
    for (qint64 i = 0;; ++i) {
        const double m = 10.0 * double(i);
        if (!(m < length || qFuzzyCompare(m, length)) || i > 1000000)
            break;
        ticks << m;
    }
    return ticks;
}

QVector<double> Ruler::minorTicks(double length)
{
    QVector<double> ticks;
    for (qint64 i = 0;; ++i) {
        const double r = 5.0 + 10.0 * double(i);
        if (!(r < length) || i > 1000000)
            break;
        ticks << r;
    }
    return ticks;
}

QPainterPath Ruler::shape() const
{
    const QLineF l = line();
    const double grow = 2.0 / viewScale();
    const QRectF band = QRectF(l.p1(), l.p1() + QPointF(l.length(), 7)).normalized().adjusted(-grow, -grow, grow, grow);
    QTransform rotation;
    rotation.translate(l.p1().x(), l.p1().y());
    rotation.rotate(-l.angle());
    rotation.translate(-l.p1().x(), -l.p1().y());
    QPainterPath path;
    path.addRect(band);
    return rotation.map(path);
}

QRectF Ruler::boundingRect() const
{
    // The hit area of shape(), plus everything paint() draws at a constant pixel
    // size: the labels above the ticks and the handle circles around the ends.
    const QLineF l = line();
    const double s = viewScale();
    const QFontMetricsF metrics{QFont()};
    const double labelHalfWidth = metrics.horizontalAdvance(QString::number(l.length(), 'g', 6)) / 2.0 + 2.0;
    const double side = qMax(HandleRadiusPixels, labelHalfWidth) / s + 1.0 / s;
    const double top = (BandPixels / 2.0 + metrics.height() + 2.0) / s;
    const QRectF painted(l.p1().x() - side, l.p1().y() - HandleRadiusPixels / s - 1.0 / s,
                         l.length() + 2 * side, top + (HandleRadiusPixels + 1.0) / s);
    QTransform rotation;
    rotation.translate(l.p1().x(), l.p1().y());
    rotation.rotate(-l.angle());
    rotation.translate(-l.p1().x(), -l.p1().y());
    return shape().boundingRect().united(rotation.mapRect(painted));
}

void Ruler::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *)
{
    const QLineF l = line();
    const double len = l.length();
    const double lod = QStyleOptionGraphicsItem::levelOfDetailFromTransform(painter->worldTransform());
    if (!(lod > 0) || !std::isfinite(lod))
        return;

    painter->save();
    painter->translate(l.p1());
    painter->rotate(-l.angle());
    const double h = BandPixels / lod;
    const QColor color = (option->state & QStyle::State_MouseOver) ? QColor(0, 0, 0, 255) : QColor(64, 64, 64, 255);
    QPen pen(color);
    pen.setWidthF(0.5);
    pen.setCosmetic(true);
    pen.setCapStyle(Qt::RoundCap);
    painter->setPen(pen);

    painter->drawLine(QLineF(0, 0, len, 0));
    painter->drawLine(QLineF(len, 0, len, h / 2));

    const QFontMetricsF metrics(painter->font());
    for (double m : majorTicks(len)) {
        painter->drawLine(QLineF(m, 0, m, h / 2));
        const QString label = QString::number(m, 'g', 6);
        const double w = metrics.horizontalAdvance(label);
        painter->save();
        // Upright, constant-size text whose baseline stays on the tick's top.
        QTransform t;
        t.translate(m, h / 2);
        t.scale(1.0 / lod, -1.0 / lod);
        t.translate(-m, -h / 2);
        painter->setTransform(t, true);
        QPainterPath text;
        text.addText(QPointF(m - w / 2, h / 2), painter->font(), label);
        painter->fillPath(text, QBrush(color, Qt::SolidPattern));
        painter->restore();
    }
    for (double r : minorTicks(len))
        painter->drawLine(QLineF(r, 0, r, h / 3));
    painter->restore();

    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(128, 128, 255, 64));
    if (m_activeHandle == FirstEnd)
        painter->drawEllipse(l.p1(), HandleRadiusPixels / lod, HandleRadiusPixels / lod);
    else if (m_activeHandle == SecondEnd)
        painter->drawEllipse(l.p2(), HandleRadiusPixels / lod, HandleRadiusPixels / lod);
}

void Ruler::hoverEnterEvent(QGraphicsSceneHoverEvent *event)
{
    setActiveHandle(handleAt(event->pos()));
    QGraphicsLineItem::hoverEnterEvent(event);
}

void Ruler::hoverMoveEvent(QGraphicsSceneHoverEvent *event)
{
    const int handle = handleAt(event->pos());
    if (handle != m_activeHandle) {
        setActiveHandle(handle);
        update();
    }
    QGraphicsLineItem::hoverMoveEvent(event);
}

void Ruler::hoverLeaveEvent(QGraphicsSceneHoverEvent *event)
{
    setActiveHandle(NoHandle);
    QGraphicsLineItem::hoverLeaveEvent(event);
}

void Ruler::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    m_activeHandle = handleAt(event->pos());
    updateCursor();
    if (m_activeHandle == FirstEnd)
        m_pressAnchor = mapToScene(line().p1());
    else if (m_activeHandle == SecondEnd)
        m_pressAnchor = mapToScene(line().p2());
    else if (m_activeHandle == Body)
        m_pressAnchor = pos();
    QGraphicsLineItem::mousePressEvent(event);
}

void Ruler::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    const QPointF cur = mapToParent(mapFromScene(event->scenePos()));
    const QPointF down = mapToParent(mapFromScene(event->buttonDownScenePos(Qt::LeftButton)));
    const QPointF target = m_pressAnchor + (cur - down);
    switch (m_activeHandle) {
    case Body:
        setPos(target);
        break;
    case SecondEnd:
        setLine(QLineF(line().p1(), mapFromScene(target)));
        break;
    case FirstEnd:
        setLine(QLineF(mapFromScene(target), line().p2()));
        break;
    default:
        break;
    }
}

void Ruler::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    const QLineF l = line();
    if (!l.p1().isNull()) {
        setPos(pos() + l.p1());
        setLine(QLineF(0, 0, l.x2() - l.x1(), l.y2() - l.y1()));
    }
    QGraphicsLineItem::mouseReleaseEvent(event);
}
