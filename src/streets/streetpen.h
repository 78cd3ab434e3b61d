// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mapview/rasterop.h"

#include <QColor>
#include <QPen>

namespace moravel {

// How street lines go onto the canvas: raster operation, width, style and
// colour. Antialiasing is always off, so the raster operations give exact
// pixels.
struct StreetPen
{
    RasterOp::Mode mode = RasterOp::Copy;
    int width = 2;
    Qt::PenStyle style = Qt::SolidLine;
    QColor colour = Qt::black;

    // The street highlight of the street list and the phone lookup:
    // not-xor, so drawing the same street again gives back the map.
    static StreetPen highlight() { return {RasterOp::NotXor, 5, Qt::SolidLine, QColor(255, 180, 180)}; }

    // Flat ends: under not-xor the ends of two segments meeting at a dot
    // would otherwise cancel each other.
    QPen qpen() const { return QPen(colour, width, style, Qt::FlatCap, Qt::MiterJoin); }
};

} // namespace moravel
