// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "maplegend.h"

#include <QList>
#include <QRect>
#include <QRectF>
#include <QString>

#include <optional>

class QPainter;

namespace moravel {

class MapScene;

// A map layout on one page: the title above, the map (from the one
// renderer) framed in the middle, the legend of the shown types beside it,
// a scale bar in kilometres and the date below, and a north arrow on the
// map when the calibration knows where north is. Paints on a QPainter over
// any device (a printer, a PDF or SVG file, a picture), measuring in
// millimetres from the device's resolution, so the same page comes out on
// each. Owned by whoever prints the layout, for one page.
class MapLayoutPainter
{
public:
    struct Content
    {
        QString title;
        QString date;
        QRect mapRect;  // the part of the map shown, in map pixels
        QList<MapLegend::Entry> legend;
        std::optional<double> north;  // degrees clockwise from up; none: no arrow
        // Streets, regions and the texts as paths and text over the map
        // picture (vector files), not in its pixels.
        bool vectors = false;
    };
    // Where each part went, in the painter's coordinates.
    struct Parts
    {
        QRectF title;
        QRectF map;
        QRectF legend;
        QRectF scaleBar;  // the bar itself, without its labels
        QRectF date;
        QRectF north;     // empty without an arrow
        double barKilometres = 0;
        int legendRows = 0;  // entries shown; the rest are counted on a last line
    };

    // Vector files draw the map's lines and texts as vectors only when its
    // captions come out at least this large on the page.
    static constexpr double MinVectorTextPoints = 3;

    explicit MapLayoutPainter(Content content);
    const Content &content() const { return m_content; }

    // The parts on `page` (painter coordinates, `unitsPerMm` of them a
    // millimetre).
    Parts place(const QRectF &page, double unitsPerMm) const;
    // Places and paints. The map is rendered at the device's resolution of
    // its place, never above its natural size.
    Parts paint(QPainter &painter, MapScene &scene, const QRectF &page) const;

    // The longest round length (1, 2 or 5 times a power of ten) in km
    // whose bar is at most `longest` units, at `unitsPerKm`.
    static double barKilometres(double unitsPerKm, double longest);
    static QString kilometresText(double km);
    // The size in points the map's captions have on a page of `dpi` with
    // the parts placed so.
    double mapTextPoints(const Parts &parts, double dpi) const;

private:
    Content m_content;
};

} // namespace moravel
