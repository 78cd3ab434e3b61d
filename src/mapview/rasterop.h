// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QPainter>

class QImage;

namespace moravel {

// The raster operations the map layers draw with, on the canvas QImage
// (RGB32). With plain pens, solid brushes and antialiasing off, Qt's raster
// composition modes give exact pixels; long straight figures are cheaper as
// direct loops over the scan lines.
class RasterOp
{
public:
    enum Mode {
        Copy,
        NotXor,      // not (pen xor dest): drawn twice, a figure is gone
        Invert,      // not dest
        And,         // pen and dest
        NotMaskPen,  // not (pen and dest)
        MergePenNot, // pen or not dest
    };

    static QPainter::CompositionMode composition(Mode mode);
    // Sets the mode and switches antialiasing off on `painter`.
    static void apply(QPainter &painter, Mode mode);

    // Pixel rules, for one RGB32 pixel (the alpha byte stays opaque).
    static QRgb combine(Mode mode, QRgb pen, QRgb dest);

    // Not-xor of a solid colour over columns [x0, x1) and rows [y0, y1),
    // clipped to the image.
    static void notXorRect(QImage &image, int x0, int y0, int x1, int y1, QColor colour);
    // Inverts every pixel of the image.
    static void invert(QImage &image);
};

} // namespace moravel
