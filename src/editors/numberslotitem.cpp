#include "editors/numberslotitem.h"

#include "editors/windingscene.h"
#include "views/basegeometryscene.h"
#include "views/rulezoomviewer.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QPainter>

#include <cmath>

namespace {
constexpr double NominalHalfSize = 5.0;
}

NumberSlotItem::NumberSlotItem(int number) : m_number(number)
{
    setFlags(QGraphicsItem::ItemIsSelectable);
    setAcceptHoverEvents(true);
}

double NumberSlotItem::textOffset(const QFont &font)
{
    return QFontMetricsF(font).height() / 2.0 + 10.0;
}

void NumberSlotItem::updateGeometry()
{
    prepareGeometryChange();
}

QRectF NumberSlotItem::boundingRect() const
{
    double half = NominalHalfSize;
    const double s = windingScenePixelScale(this);
    if (s > 0 && scene()) {
        // The text lies textOffset pixels outwards; drawSceneText centres it in
        // a square 1.5 times its extent.
        const QFont font = scene()->font();
        const QRectF text = QFontMetricsF(font).boundingRect(QString::number(m_number));
        half = std::max(half, (textOffset(QApplication::font()) + 0.75 * std::max(text.width(), text.height()) + 2.0) / s);
    }
    return QRectF(-half, -half, 2 * half, 2 * half);
}

void NumberSlotItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    Q_UNUSED(option)
    Q_UNUSED(widget)
    const double s = sceneScale(painter);
    if (!(s > 0))
        return;
    // Outwards from the machine's centre, along the line through the item.
    const QPointF p = pos();
    const double r = std::hypot(p.x(), p.y());
    QPointF at;
    if (r > 0)
        at = QPointF(p.x() / r, p.y() / r) * (textOffset(QApplication::font()) / s);
    drawSceneText(painter, s, at, QString::number(m_number));
}
