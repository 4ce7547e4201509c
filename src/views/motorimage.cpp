#include "views/motorimage.h"

#include "core/document.h"
#include "views/motorgeometryscene.h"

#include <QGraphicsScene>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
constexpr double kPixelsPerUnit = 3.0;
// Whatever the diameters, a preview stays a picture, not a huge allocation.
constexpr double kMaxPreviewSide = 2048.0;
} // namespace

double previewScale(const QRectF &sceneRect)
{
    const double w = sceneRect.width();
    const double h = sceneRect.height();
    if (!std::isfinite(w) || !std::isfinite(h) || !(w > 0) || !(h > 0))
        return 0.0;
    return std::min(kPixelsPerUnit, kMaxPreviewSide / std::max(w, h));
}

QImage renderSceneImage(QGraphicsScene *scene)
{
    if (!scene)
        return QImage();
    const QRectF r = scene->sceneRect();
    const double s = previewScale(r);
    const QSizeF target(s * r.width(), s * r.height());
    QImage image(int(target.width()), int(target.height()), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    // The scene's background covers the picture; filled first, no pixel at an
    // edge is left with whatever the memory held.
    image.fill(scene->backgroundBrush().color());
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    scene->render(&painter, QRectF(QPointF(0, 0), target), QRectF(), Qt::KeepAspectRatio);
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
