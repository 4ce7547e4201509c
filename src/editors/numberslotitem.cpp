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
constexpr double NominalNumberHalfSize = 5.0;
// Room kept between the texts of two neighbouring numbers, in pixels.
constexpr double NumberGap = 3.0;
} // namespace

NumberSlotItem::NumberSlotItem(int number, int count)
    : m_number(number)
    , m_count(count)
{
    setFlags(QGraphicsItem::ItemIsSelectable);
    setAcceptHoverEvents(true);
}

double NumberSlotItem::textOffset(const QFont &font)
{
    return QFontMetricsF(font).height() / 2.0 + 10.0;
}

int NumberSlotItem::shownStep(int count, double radius, const QFont &font)
{
    if (count <= 1)
        return 1;
    return shownStep(count, radius, QFontMetricsF(font).boundingRect(QString::number(count)));
}

int NumberSlotItem::shownStep(int count, double radius, const QRectF &text)
{
    if (count <= 1)
        return 1;
    // The widest number has the most digits; two texts of that size never
    // touch when their centres are a diagonal apart.
    const double need = std::hypot(text.width(), text.height()) + NumberGap;
    for (int step = 1; step < count; ++step)
        if (2.0 * radius * std::sin(M_PI * step / count) >= need)
            return step;
    return count;
}

double NumberSlotItem::offset() const
{
    const QFont font = QApplication::font();
    if (const auto *scene = qobject_cast<const WindingScene *>(this->scene()))
        return scene->lineHeight(font) / 2.0 + 10.0;
    return textOffset(font);
}

QRectF NumberSlotItem::textBounds(int number, const QFont &font) const
{
    if (const auto *scene = qobject_cast<const WindingScene *>(this->scene()))
        return scene->numberTextBounds(number, font);
    return QFontMetricsF(font).boundingRect(QString::number(number));
}

bool NumberSlotItem::isShownAt(double scale, const QFont &font) const
{
    if (!(scale > 0) || m_count <= 0)
        return false;
    const double radius = std::hypot(pos().x(), pos().y()) * scale + offset();
    const int step = m_count <= 1 ? 1 : shownStep(m_count, radius, textBounds(m_count, font));
    // The last number shown keeps a whole step from number 1 after it.
    const int index = m_number - 1;
    return index % step == 0 && index + step <= m_count;
}

void NumberSlotItem::updateGeometry()
{
    prepareGeometryChange();
}

QRectF NumberSlotItem::boundingRect() const
{
    double half = NominalNumberHalfSize;
    const double s = windingScenePixelScale(this);
    if (s > 0 && scene()) {
        // The text lies textOffset pixels outwards; drawSceneText centres it in
        // a square 1.5 times its extent.
        const QRectF text = textBounds(m_number, scene()->font());
        half = std::max(half, (offset() + 0.75 * std::max(text.width(), text.height()) + 2.0) / s);
    }
    return QRectF(-half, -half, 2 * half, 2 * half);
}

void NumberSlotItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    Q_UNUSED(option)
    Q_UNUSED(widget)
    const double s = sceneScale(painter);
    if (!isShownAt(s, painter->font()))
        return;
    // Outwards from the machine's centre, along the line through the item.
    const QPointF p = pos();
    const double r = std::hypot(p.x(), p.y());
    QPointF at;
    if (r > 0)
        at = QPointF(p.x() / r, p.y() / r) * (offset() / s);
    drawSceneText(painter, s, at, QString::number(m_number));
}
