// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "streetpen.h"

#include <QLine>
#include <QList>
#include <QPoint>

class QImage;
class QString;

namespace moravel {

class CityData;
struct RenderTarget;
struct VectorTarget;

// Draws streets on the map canvas: the links and streets of the drawn maps
// (a layer of the rebuild), the street highlight and the marks of a street
// being built. Entries that name no dot are passed over.
class StreetPainter
{
public:
    // Links in light grey, streets in their widths above them; on the
    // Strategic map first a shadow up and to the left. A link held by both
    // its dots is drawn once.
    static void DrawStreetNetwork(RenderTarget &target, const CityData &doc);
    // The same lines as vector paths, one a street.
    static void DrawStreetNetwork(VectorTarget &target, const CityData &doc);

    // Every segment of FindStreet(text) as a line of its own with the pen;
    // nothing for an empty text or no such street.
    static void HighlightStreet(QImage &canvas, const CityData &doc, const QString &text, const StreetPen &pen);
    // Street n's segments, dot to dot, in whole map pixels.
    static QList<QLine> streetLines(const CityData &doc, int street);
    // One figure per line, so that drawing the same lines again under
    // not-xor removes them.
    static void drawLines(QImage &canvas, const QList<QLine> &lines, const StreetPen &pen)
    {
        drawLines(canvas, QPoint(), lines, pen);
    }
    // The same into an image showing the map from `origin` on.
    static void drawLines(QImage &image, QPoint origin, const QList<QLine> &lines, const StreetPen &pen);
    // Rectangles holding every pixel drawLines() touches, one a line.
    static QList<QRect> lineAreas(const QList<QLine> &lines, const StreetPen &pen);

    // A street is started: a small red circle at every dot.
    static void drawBuildingDots(QImage &canvas, const CityData &doc);
    // Dot `dot` entered after `previous` (0 for the first).
    static void drawBuildingStep(QImage &canvas, const CityData &doc, int dot, int previous);

    // Width on the drawn maps: twice the thickness, 2 for 0 and for a
    // thickness out of 0..5.
    static int lineWidth(int thickness);
    // A dot's place in whole pixels (0, 0 when no such dot).
    static QPoint dotPixel(const CityData &doc, int dot);
};

} // namespace moravel
