#pragma once

#include <QImage>
#include <QRect>
#include <QTransform>

class QRectF;
class QWidget;

// A picture of the part `rect` of a view (its coordinates) where an item is
// drawn through `transform`: made off the window's thread, drawn in place of
// the item while the zoom stays.
struct ViewPicture
{
    QTransform transform; // item to view
    QRect rect;
    double pixelRatio = 1;
    QImage image;

    // The zoom (and turn) of t is the picture's: it is only moved.
    bool sameZoom(const QTransform &t) const;
    // Where the picture lies on a view that draws the item through t.
    QTransform placement(const QTransform &t) const;
    // Makes the image, transparent, and returns the transform from the item
    // to it; shown is set to the part of the item it covers.
    QTransform startImage(QRectF *shown);
    // Makes the image and leaves its pixels as they are: whoever draws a
    // part of it clears that part first.
    void allocateImage();
    // The transform from the item to the image's rows from top (image
    // pixels) on, drawn as an image of their own; shown as above for the
    // rows up to bottom.
    QTransform toRows(int top, int bottom, QRectF *shown) const;

    // A view that draws a stand-in of its items (its last frame, scaled)
    // beneath them while they wait for their pictures of a new zoom marks
    // its viewport, for the length of a paint, with the part the stand-in
    // covers: an item drawn there draws nothing until its picture comes.
    static void setStandInRect(QWidget *viewport, const QRect &covered);
    // The stand-in covers the part rect of the viewport.
    static bool standInCovers(const QWidget *viewport, const QRect &rect);
};
