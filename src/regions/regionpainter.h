// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "regiontitlepainter.h"

#include "document/records.h"
#include "mapview/rasterop.h"

#include <QColor>
#include <QImage>
#include <QPoint>

namespace moravel {

class CityData;
class RegionScan;
struct VectorTarget;

// Draws regions into any image that shows the map from `origin` on (the
// canvas, a printed page, a picture of the map): map point p is pixel
// p - origin. The fill is a scan-line filler over the same pixels the hit
// test answers for, so hatch gaps stay untouched under the raster
// operations, where Qt's pattern brushes would hit the whole polygon.
// Owned by the regions subsystem; the titles' glyph cache lives here.
class RegionPainter
{
public:
    // Colour 0 shows light green.
    static QColor fillColour(BgrColor colour);
    // The Simple map is painted over (copy); map pictures keep showing
    // through (the pen combined by OR with the inverse of the screen).
    static RasterOp::Mode modeFor(int mapType);

    // One region, with its outline in the fill colour when `outlined`.
    void DrawRegion(QImage &target, QPoint origin, const Region &region, bool outlined, int mapType);
    // The visible regions, then the titles of all regions whose box centre
    // lies inside them.
    void DrawRegions(QImage &target, QPoint origin, const CityData &doc);
    // The same as vectors: solid fills as filled polygons, hatches as the
    // lines through the pixels the scan-line fill inks, titles as text.
    void DrawRegions(VectorTarget &target, const CityData &doc);

    // The fill of `scan` in `style` (0..7; others fill nothing), hatches
    // lined up with the map's pixels.
    static void fill(QImage &target, QPoint origin, const RegionScan &scan, int style, QRgb pen, RasterOp::Mode mode);
    // Whether the style draws a fill at all.
    static bool fills(int style);

    RegionTitlePainter &titles() { return m_titles; }

private:
    static void fillBand(QImage &target, QPoint origin, const RegionScan &scan, int style, QRgb pen,
                         RasterOp::Mode mode, qint64 from, qint64 to);
    void fillVisible(QImage &target, QPoint origin, const CityData &doc);
    void drawOne(QImage &target, QPoint origin, const Region &region, bool outlined, RasterOp::Mode mode);
    static void outline(QImage &target, QPoint origin, const Region &region, QColor colour, RasterOp::Mode mode);
    void drawTitles(QImage &target, QPoint origin, const CityData &doc);
    template <typename F>
    void forEachTitle(const QRect &near, const CityData &doc, F draw);

    RegionTitlePainter m_titles;
};

} // namespace moravel
