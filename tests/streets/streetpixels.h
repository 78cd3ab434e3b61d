#pragma once

// Pictures for the drawing tests.
#include <QColor>
#include <QImage>

namespace moravel::test {

inline QImage blank(QSize size, QColor colour = Qt::white)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// A picture with a different colour in every pixel, so that a pixel put
// back wrongly shows.
inline QImage varied(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb((x * 7 + y) & 0xff, (y * 5 + 3 * x) & 0xff, (x * y + 11) & 0xff));
    return image;
}

} // namespace moravel::test
