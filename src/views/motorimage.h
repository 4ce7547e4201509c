#pragma once

#include <QImage>
#include <QRectF>

class Document;
class QGraphicsScene;

// Pixels per scene unit of a preview picture of a scene rectangle: three, or
// fewer where the longer side would exceed 2048 pixels; 0 for a rectangle
// that cannot be drawn (empty, or not finite).
double previewScale(const QRectF &sceneRect);

// A picture of the scene rectangle at previewScale, mirrored top to bottom so
// that the y-up scene stands upright; a null image when there is nothing to
// draw.
QImage renderSceneImage(QGraphicsScene *scene);
// The preview picture of a document's motor: a temporary whole-motor scene,
// the motor geometry generated into it, rendered as renderSceneImage does.
QImage renderMotorImage(Document *document);
