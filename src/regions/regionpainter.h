// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "regiontitlepainter.h"

#include "document/records.h"
#include "mapview/rasterop.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

#include <vector>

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
    // Every map pixel the region's fill may touch (its corners' box); null
    // for a region without corners.
    static QRect fillArea(const Region &region);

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

    // What drawing a region needs besides its pixels, kept between calls so
    // that a small part of a map with thousands of regions visits only the
    // regions near it. An entry holds a shared copy of the region's corners
    // and title: while the document's are that same data it is still right;
    // a changed, added or deleted region is noticed and measured again.
    struct Entry
    {
        OneBased<MapPoint> corners;
        QString title;
        bool known = false;
        bool empty = true;       // no corners
        qint64 x0 = 0, y0 = 0;   // the corners' box
        qint64 x1 = 0, y1 = 0;
        bool titled = false;     // the title's place lies inside the region
        qint32 cx = 0, cy = 0;   // the title's place
        double advance = 0;      // the title's width
    };
    void refresh(const CityData &doc);
    bool refreshEntry(const Region &region, Entry &e);
    void rebuildBands();
    // Regions listed in the bands that rows `from`..`to` meet, in their order.
    const std::vector<int> &regionsIn(const std::vector<std::vector<int>> &bands, qint64 from, qint64 to);

    RegionTitlePainter m_titles;
    std::vector<Entry> m_entries;  // by region number
    // By bands of rows: the regions whose box meets a band, and those whose
    // title's place lies in it.
    std::vector<std::vector<int>> m_fillBands, m_titleBands;
    qint64 m_bandTop = 0;
    qint64 m_bandHeight = 1;
    bool m_bandsStale = true;
    std::vector<quint32> m_seen;  // by region number: the query that last listed it
    quint32 m_query = 0;
    std::vector<int> m_found;
};

} // namespace moravel
