#pragma once

// Counts what a picture shows of one colour.

#include <QImage>
#include <QRgb>

// The pixels of the colour, its alpha aside.
inline int pixelsOf(const QImage &image, QRgb colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xffffff) == (colour & 0xffffff))
                ++count;
    return count;
}
