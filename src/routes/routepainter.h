// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "routefigure.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>

namespace moravel {

// Draws routes and the route under construction with the not-xor raster
// operation on an image showing the map from `origin` on, so drawing the
// same figure again restores the image exactly. A route is one outline
// (flat ends, mitred corners) whose pixels change once each, crossings
// included, filled scan line by scan line on 32-bit images. Corners may be
// any 32-bit values: segments are clipped to a margin around the image
// first, so no coordinate the rasteriser sees is far outside it.
class RoutePainter
{
public:
    static constexpr int ConstructionWidth = 2;
    static constexpr int CornerRadius = 3;
    static QColor cornerColour() { return QColor(150, 30, 0); }

    // The polyline at the figure's width; fewer than two corners draw
    // nothing.
    static void draw(QImage &image, QPoint origin, const RouteFigure &figure);
    static void draw(QImage &image, const RouteFigure &figure) { draw(image, QPoint(), figure); }
    // Rectangles holding every pixel draw() touches, one a leg of the route.
    static QList<QRect> areas(const RouteFigure &figure);

    // The route under construction: a line of width 2 from a new corner back
    // to the one before it in the route's colour, and a circle of radius 3
    // around a corner.
    static void drawConstructionLine(QImage &image, MapPoint corner, MapPoint previous, BgrColor colour);
    static void drawCornerCircle(QImage &image, MapPoint corner);
    // Every corner's circle and every line between consecutive corners, as
    // the corners were added one by one.
    static void drawConstruction(QImage &image, const QList<MapPoint> &corners, BgrColor colour);

    // Pieces of the polyline through `corners` that lie within `bounds`
    // (in map coordinates), shifted by -origin; a piece ends where the line
    // leaves the bounds.
    static QList<QList<QPointF>> clipped(const QList<MapPoint> &corners, const QRectF &bounds, QPoint origin);
};

} // namespace moravel
