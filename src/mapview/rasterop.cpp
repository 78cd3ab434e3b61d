// SPDX-License-Identifier: GPL-3.0-or-later
#include "rasterop.h"

#include <QImage>

namespace moravel {

// Gives the drawing modes in two forms: as composition modes, which apply() sets on a painter, and
// as bit arithmetic on pixels, singly in combine() or along scan lines in notXorRect() and
// invert(). The scan line loops leave an image that is not 32 bits deep untouched, and their masks
// spare the top byte of each pixel.
QPainter::CompositionMode RasterOp::composition(Mode mode)
{
    switch (mode) {
    case Copy: return QPainter::CompositionMode_Source;
    case NotXor: return QPainter::RasterOp_NotSourceXorDestination;
    case Invert: return QPainter::RasterOp_NotDestination;
    case And: return QPainter::RasterOp_SourceAndDestination;
    case NotMaskPen: return QPainter::RasterOp_NotSourceOrNotDestination;
    case MergePenNot: return QPainter::RasterOp_SourceOrNotDestination;
    }
    return QPainter::CompositionMode_SourceOver;
}

void RasterOp::apply(QPainter &painter, Mode mode)
{
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setCompositionMode(composition(mode));
}

QRgb RasterOp::combine(Mode mode, QRgb pen, QRgb dest)
{
    constexpr QRgb rgb = 0x00ffffff;
    QRgb v = dest;
    switch (mode) {
    case Copy: v = pen; break;
    case NotXor: v = ~(pen ^ dest); break;
    case Invert: v = ~dest; break;
    case And: v = pen & dest; break;
    case NotMaskPen: v = ~(pen & dest); break;
    case MergePenNot: v = pen | ~dest; break;
    }
    // The complements flip the top byte too, so it is cut off and set to opaque: Invert turns
    // 0xff000000 into 0x00ffffff, which leaves here as 0xffffffff.
    return (v & rgb) | 0xff000000;
}

void RasterOp::notXorRect(QImage &image, int x0, int y0, int x1, int y1, QColor colour)
{
    if (image.depth() != 32)
        return;
    x0 = qMax(x0, 0);
    y0 = qMax(y0, 0);
    x1 = qMin(x1, image.width());
    y1 = qMin(y1, image.height());
    if (x0 >= x1 || y0 >= y1)
        return;
    // not (s xor d) == d xor (not s): one xor mask per pixel.
    const QRgb mask = ~colour.rgb() & 0x00ffffff;
    // Red (0xff0000) gives the mask 0x00ffff: white 0xffffff becomes red, and a second pass makes
    // it white again.
    for (int y = y0; y < y1; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = x0; x < x1; ++x)
            line[x] ^= mask;
    }
}

void RasterOp::invert(QImage &image)
{
    if (image.depth() != 32)
        return;
    const int w = image.width();
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            line[x] ^= 0x00ffffff;
    }
}

} // namespace moravel
