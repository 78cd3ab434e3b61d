// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Small regions for the tests: records made from corner lists and put
// straight into a document, as the reader leaves them.
#include "document/citydata.h"
#include "regions/regionrules.h"

#include <QList>
#include <QPoint>
#include <QRect>

#include <initializer_list>

namespace moravel::test {

inline Region region(const QString &title, std::initializer_list<QPoint> corners, BgrColor colour = 0x0000ff,
                     int style = 0, bool visible = true)
{
    Region r;
    r.rTitle = title;
    r.rColor = colour;
    r.rFillStyle = qint16(style);
    r.rVisible = visible;
    r.rPoints.reset(int(corners.size()));
    int i = 0;
    for (QPoint p : corners)
        r.rPoints[++i] = MapPoint{p.x(), p.y()};
    return r;
}

inline Region rectangle(const QString &title, QRect box, BgrColor colour = 0x0000ff, int style = 0,
                        bool visible = true)
{
    // Corners on the pixel grid: the rectangle covers box's pixels exactly.
    const int l = box.left(), t = box.top(), r = box.left() + box.width(), b = box.top() + box.height();
    return region(title, {{l, t}, {r, t}, {r, b}, {l, b}}, colour, style, visible);
}

// A five-pointed star drawn in one stroke: its centre lies in a hole under
// the even-odd rule.
inline Region star(const QString &title, QPoint c, int radius, BgrColor colour = 0x0000ff, int style = 0)
{
    const int r = radius;
    return region(title,
                  {{c.x(), c.y() - r}, {c.x() + r * 59 / 100, c.y() + r * 81 / 100}, {c.x() - r * 95 / 100, c.y() - r * 31 / 100},
                   {c.x() + r * 95 / 100, c.y() - r * 31 / 100}, {c.x() - r * 59 / 100, c.y() + r * 81 / 100}},
                  colour, style);
}

// A crescent: its box's centre lies in the bite, outside the polygon.
inline Region crescent(const QString &title, BgrColor colour = 0x0000ff, int style = 0, bool visible = true)
{
    return region(title, {{10, 10}, {60, 10}, {60, 20}, {25, 20}, {25, 50}, {60, 50}, {60, 60}, {10, 60}}, colour,
                  style, visible);
}

// Appended as the reader appends it.
inline int put(CityData &doc, const Region &r)
{
    RegionRules::AddRegion(doc, r);
    return doc.RegionCount;
}

} // namespace moravel::test
