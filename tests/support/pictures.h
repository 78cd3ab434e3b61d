// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Pictures for the tests that draw. Needs Gui only, so the render tests
// include it without Widgets.
#include <QColor>
#include <QImage>

namespace moravel::test {

inline QImage solid(QSize size, QColor colour = Qt::white, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(size, format);
    image.fill(colour);
    return image;
}

// A different colour in every pixel and never white (the colour of most
// test maps), so that a shifted, wrongly combined or wrongly restored pixel
// shows.
inline QImage varied(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb((x * 7 + y) % 250, (y * 5 + 3 * x) % 250, (x * y + 11) % 250));
    return image;
}

} // namespace moravel::test
