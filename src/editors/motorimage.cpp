#include "editors/motorimage.h"

#include "core/document.h"
#include "editors/motorgeometryscene.h"

#include <QPainter>

QImage renderSceneImage(QGraphicsScene *scene)
{
    if (!scene)
        return QImage();
    const QRectF r = scene->sceneRect();
    QImage image(int(3 * r.width()), int(3 * r.height()), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    scene->render(&painter, QRectF(0, 0, 3 * r.width(), 3 * r.height()), QRectF(), Qt::KeepAspectRatio);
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
