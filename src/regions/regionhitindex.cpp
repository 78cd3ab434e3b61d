// SPDX-License-Identifier: GPL-3.0-or-later
#include "regionhitindex.h"

#include "regionrules.h"

#include "document/citydata.h"

#include <cmath>

namespace moravel {

const RegionHitIndex::Entry &RegionHitIndex::entry(const Region &region, Entry &e)
{
    const OneBased<MapPoint> &corners = region.rPoints;
    const OneBased<MapPoint> &kept = e.corners;
    if (e.known && kept.upper() == corners.upper()) {
        // The same data: one pointer comparison (the storage's slot 0 always
        // exists). Equal corners in new data: shared again, so the next
        // test is cheap too.
        if (&kept[0] == &corners[0])
            return e;
        if (kept == corners) {
            e.corners = corners;
            return e;
        }
    }
    e.corners = corners;
    e.known = true;
    const int n = corners.upper();
    e.empty = n < 1;
    qint32 minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (int k = 1; k <= n; ++k) {
        const MapPoint &p = corners[k];
        if (k == 1) {
            minX = maxX = p.x;
            minY = maxY = p.y;
            continue;
        }
        minX = qMin(minX, p.x);
        maxX = qMax(maxX, p.x);
        minY = qMin(minY, p.y);
        maxY = qMax(maxY, p.y);
    }
    e.minX = minX;
    e.minY = minY;
    e.maxX = maxX;
    e.maxY = maxY;
    return e;
}

int RegionHitIndex::RegionAt(const CityData &doc, double x, double y)
{
    if (!std::isfinite(x) || !std::isfinite(y))
        return 0;
    // The pixel the point falls in; a covered pixel lies inside the box
    // minX <= px < maxX (row likewise).
    const double px = std::nearbyint(x), py = std::nearbyint(y);
    const int last = qMin(doc.RegionCount, doc.Regions.upper());
    if (m_entries.size() <= last)
        m_entries.resize(last + 1);
    Entry *entries = m_entries.data();
    for (int i = 1; i <= last; ++i) {
        const Region &r = doc.Regions[i];
        if (!r.rVisible)
            continue;
        const Entry &e = entry(r, entries[i]);
        if (e.empty || px < e.minX || px >= e.maxX || py < e.minY || py >= e.maxY)
            continue;
        if (RegionRules::PointInRegion(r, x, y))
            return i;
    }
    return 0;
}

} // namespace moravel
