#include "editors/motorimage.h"

#include "core/document.h"
#include "core/modellimits.h"
#include "editors/motorgeometryscene.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

QImage renderSceneImage(QGraphicsScene *scene)
{
    if (!scene)
        return QImage();
    const QRectF r = scene->sceneRect();
    // Three pixels per mm, but never more than a preview needs: the longer
    // side is bounded, whatever size the machine has.
    const double longer = std::max(r.width(), r.height());
    if (!std::isfinite(longer) || !(longer > 0))
        return QImage();
    const double scale = std::min(3.0, ModelLimits::kMaximumPreviewSide / longer);
    const QSize size(std::max(1, int(scale * r.width())), std::max(1, int(scale * r.height())));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    scene->render(&painter, QRectF(QPointF(0, 0), QSizeF(size)), QRectF(), Qt::KeepAspectRatio);
    painter.end();
    return image.mirrored(false, true);
}

QImage renderMotorImage(Document *document)
{
    if (!document)
        return QImage();
    MotorGeometryScene scene(document);
    document->generateMotorGeometry();
    return renderSceneImage(&scene);
}
