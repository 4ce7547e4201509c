#pragma once

#include <QImage>

class Document;
class QGraphicsScene;

// A picture of the scene rectangle at three pixels per scene unit (fewer for
// a large scene: the longer side has at most ModelLimits::kMaximumPreviewSide
// pixels), mirrored top to bottom so that the y-up scene stands upright.
QImage renderSceneImage(QGraphicsScene *scene);
// The preview picture of a document's motor: a temporary whole-motor scene,
// the motor geometry generated into it, rendered as renderSceneImage does.
QImage renderMotorImage(Document *document);
