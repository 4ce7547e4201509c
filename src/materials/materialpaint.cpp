#include "materials/materialpaint.h"

#include <QFontMetricsF>
#include <QLineF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

QPainterPath arrowHeadPath(const QPointF &from, const QPointF &to, double headSize)
{
    QPainterPath head;
    const double length = QLineF(from, to).length();
    if (length <= 1e-12)
        return head;
    const double h = std::min(headSize, length);
    const QPointF u = (to - from) / length;
    const QPointF n(-u.y(), u.x());
    head.moveTo(to - h * u + (h / 2) * n);
    head.lineTo(to);
    head.lineTo(to - h * u - (h / 2) * n);
    return head;
}

void drawArrow(QPainter *painter, const QPointF &from, const QPointF &to, const double &headSize)
{
    if (!painter)
        return;
    painter->setBrush(Qt::NoBrush);
    painter->drawLine(from, to);
    const QPainterPath head = arrowHeadPath(from, to, headSize);
    if (!head.isEmpty())
        painter->drawPath(head);
}

QPixmap paintMaterialIcon(QChar letter, const QColor &textColor, const QBrush &fill, int size)
{
    if (size <= 0)
        return QPixmap();
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    const QRectF ellipse(0, 0, pixmap.width() - 1, pixmap.height() - 1);
    painter.drawEllipse(ellipse);

    QFont font = painter.font();
    font.setPointSizeF(0.5 * size);
    const QRectF glyph = QFontMetricsF(font).boundingRect(QString(letter));
    QPainterPath text;
    text.addText(ellipse.center() - glyph.center(), font, QString(letter));
    painter.fillPath(text, QBrush(textColor, Qt::SolidPattern));
    return pixmap;
}
