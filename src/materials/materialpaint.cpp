#include "materials/materialpaint.h"

#include <QFontMetricsF>
#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QVector>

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

void strokeOutline(QPainter *painter, const QPainterPath &path, const QPen &pen, double scale,
                   const QRectF &exposed)
{
    if (!painter)
        return;
    // How far a line's pixels reach beyond it.
    const double reach = scale > 0 ? (pen.widthF() + 2.0) / scale : 0.0;
    const QRectF near = exposed.adjusted(-reach, -reach, reach, reach);
    // Only the lines near the exposed part are kept: of a region that spans
    // the machine a paint often shows a small part.
    const bool all = exposed.isNull();
    auto add = [&](QVector<QLineF> &lines, const QPointF &from, const QPointF &to) {
        if (all || near.intersects(QRectF(from, to).normalized().adjusted(-1e-9, -1e-9, 1e-9, 1e-9)))
            lines << QLineF(from, to);
    };
    QVector<QLineF> lines;
    QPointF start;
    QPointF last;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isCurveTo() || e.type == QPainterPath::CurveToDataElement) {
            painter->strokePath(path, pen);
            return;
        }
        const QPointF p(e.x, e.y);
        if (e.isMoveTo()) {
            if (i > 0 && last != start)
                add(lines, last, start); // the subpath before closes
            start = p;
        } else {
            add(lines, last, p);
        }
        last = p;
    }
    if (path.elementCount() > 0 && last != start)
        add(lines, last, start);
    painter->save();
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawLines(lines);
    painter->restore();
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
