#pragma once

#include <QBrush>
#include <QChar>
#include <QColor>
#include <QPixmap>
#include <QPointF>

class QPainter;
class QPainterPath;

// The open head of an arrow that ends at `to`: a V of the given size.
QPainterPath arrowHeadPath(const QPointF &from, const QPointF &to, double headSize);
// Draws one arrow with the painter's current pen and no brush.  An arrow whose
// ends coincide draws only its zero-length line.
void drawArrow(QPainter *painter, const QPointF &from, const QPointF &to, const double &headSize);
// A size x size round icon filled with `fill`, the letter centred in `textColor`.
QPixmap paintMaterialIcon(QChar letter, const QColor &textColor, const QBrush &fill, int size);
