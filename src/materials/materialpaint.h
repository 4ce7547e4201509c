#pragma once

#include <QBrush>
#include <QChar>
#include <QColor>
#include <QPixmap>
#include <QPointF>

class QPainter;
class QPainterPath;
class QPen;
class QRectF;

// The open head of an arrow that ends at `to`: a V of the given size.
QPainterPath arrowHeadPath(const QPointF &from, const QPointF &to, double headSize);
// Draws one arrow with the painter's current pen and no brush.  An arrow whose
// ends coincide draws only its zero-length line.
void drawArrow(QPainter *painter, const QPointF &from, const QPointF &to, const double &headSize);
// Strokes the outline of a region with the pen: of a path of straight edges
// only the edges that come near the exposed rectangle (scene units; a null
// rectangle is all of it), each as a line of its own, which the raster engine
// draws far faster than it strokes a long outline; curved paths whole.
// scale is device pixels per scene unit.
void strokeOutline(QPainter *painter, const QPainterPath &path, const QPen &pen, double scale,
                   const QRectF &exposed);
// A size x size round icon filled with `fill`, the letter centred in `textColor`.
QPixmap paintMaterialIcon(QChar letter, const QColor &textColor, const QBrush &fill, int size);
