// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/onebased.h"
#include "document/records.h"

#include <QList>

namespace moravel {

class CityData;

// Answers "which visible region is under the pointer" on every pointer move.
// Each region's corner box is kept with a shared copy of its corners: while
// the document's corners are that same data the box is still right, so a
// move costs a box test per region and the exact test only where a box
// holds the point. Windows change the Regions array directly; a changed or
// moved region is noticed by its corners and its box computed anew.
class RegionHitIndex
{
public:
    // The first region of 1..RegionCount that is visible and contains the
    // point (PointInRegion); 0 when none.
    int RegionAt(const CityData &doc, double x, double y);

private:
    struct Entry
    {
        OneBased<MapPoint> corners;
        bool known = false;
        bool empty = true;
        double minX = 0, minY = 0, maxX = 0, maxY = 0;
    };
    const Entry &entry(const Region &region, Entry &e);

    QList<Entry> m_entries;
};

} // namespace moravel
