#include "geometry/viewpicture.h"

#include <QRect>
#include <QRectF>

#include <algorithm>
#include <cmath>

bool ViewPicture::sameZoom(const QTransform &t) const
{
    // The shift is not compared; shear and perspective are refused.
    auto same = [](double a, double b) { return std::abs(a - b) <= 1e-9 * std::max(1.0, std::abs(a)); };
    return same(t.m11(), transform.m11()) && same(t.m12(), transform.m12()) && same(t.m21(), transform.m21())
        && same(t.m22(), transform.m22()) && t.type() <= QTransform::TxRotate;
}

QTransform ViewPicture::placement(const QTransform &t) const
{
    // Applied left to right: picture to old view, to item, to new view.
    return QTransform::fromTranslate(rect.left(), rect.top()) * transform.inverted() * t;
}

QTransform ViewPicture::startImage(QRectF *shown)
{
    allocateImage();
    image.fill(Qt::transparent);
    return toRows(0, image.height(), shown);
}

void ViewPicture::allocateImage()
{
    image = QImage(rect.size() * pixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio);
}

QTransform ViewPicture::toRows(int top, int bottom, QRectF *shown) const
{
    // top counts image pixels, rect view units: at pixelRatio 2, row 200 lies 100 units down.
    const QTransform to = transform * QTransform::fromTranslate(-rect.left(), -rect.top() - top / pixelRatio);
    if (shown)
        *shown = to.inverted().mapRect(QRectF(0, 0, rect.width(), (bottom - top) / pixelRatio));
    return to;
}

namespace {
// The viewport painted now and the part its stand-in covers; painting is
// the window's thread's alone.
const QWidget *standInViewport = nullptr;
QRect standInRect;
} // namespace

void ViewPicture::setStandInRect(QWidget *viewport, const QRect &covered)
{
    // An empty area clears the viewport, so standInCovers then answers false.
    standInViewport = covered.isEmpty() ? nullptr : viewport;
    standInRect = covered;
}

bool ViewPicture::standInCovers(const QWidget *viewport, const QRect &rect)
{
    return viewport && viewport == standInViewport && standInRect.contains(rect);
}
