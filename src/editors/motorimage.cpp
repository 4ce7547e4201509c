#include "editors/motorimage.h"

#include "core/document.h"

#include <QPainter>

QImage renderMotorImage(Document *document)
{
    if (!document)
        return QImage();
    const double outer = std::max({document->statorOuterDiameter(), document->statorInnerDiameter(),
                                   document->rotorOuterDiameter(), document->rotorInnerDiameter()});
    if (!(outer > 0) || !std::isfinite(outer))
        return QImage();
    // Three pixels per millimetre, as the motor scene renders its preview.
    const int size = int(std::ceil(3.0 * outer)) + 2;
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(size / 2.0, size / 2.0);
    painter.scale(3.0, -3.0);
    auto ring = [&painter](double outerD, double innerD, const QColor &color) {
        QPainterPath path;
        path.addEllipse(QPointF(0, 0), outerD / 2, outerD / 2);
        path.addEllipse(QPointF(0, 0), innerD / 2, innerD / 2);
        painter.setPen(QPen(Qt::black, 0));
        painter.setBrush(color);
        painter.drawPath(path);
    };
    ring(document->statorOuterDiameter(), document->statorInnerDiameter(), QColor(160, 170, 185));
    ring(document->rotorOuterDiameter(), document->rotorInnerDiameter(), QColor(120, 130, 150));
    return image;
}
