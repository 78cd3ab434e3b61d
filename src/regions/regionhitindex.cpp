#include "regionhitindex.h"

#include "regionrules.h"

#include "document/citydata.h"

#include <cmath>

namespace moravel {

const RegionHitIndex::Entry &RegionHitIndex::entry(const Region &region, int i)
{
    if (m_entries.size() <= i)
        m_entries.resize(i + 1);
    Entry &e = m_entries[i];
    // Same data: one pointer comparison. Equal corners in new data: shared
    // again, so the next test is cheap too.
    if (e.known && e.corners == region.rPoints) {
        e.corners = region.rPoints;
        return e;
    }
    e.corners = region.rPoints;
    e.known = true;
    const int n = region.rPoints.upper();
    e.empty = n < 1;
    for (int k = 1; k <= n; ++k) {
        const MapPoint &p = region.rPoints[k];
        if (k == 1) {
            e.minX = e.maxX = p.x;
            e.minY = e.maxY = p.y;
            continue;
        }
        e.minX = qMin<qint64>(e.minX, p.x);
        e.maxX = qMax<qint64>(e.maxX, p.x);
        e.minY = qMin<qint64>(e.minY, p.y);
        e.maxY = qMax<qint64>(e.maxY, p.y);
    }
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
    for (int i = 1; i <= last; ++i) {
        const Region &r = doc.Regions[i];
        if (!r.rVisible)
            continue;
        const Entry &e = entry(r, i);
        if (e.empty || px < double(e.minX) || px >= double(e.maxX) || py < double(e.minY) || py >= double(e.maxY))
            continue;
        if (RegionRules::PointInRegion(r, x, y))
            return i;
    }
    return 0;
}

} // namespace moravel
