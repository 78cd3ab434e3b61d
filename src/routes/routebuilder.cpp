// SPDX-License-Identifier: GPL-3.0-or-later
#include "routebuilder.h"

#include "document/citydata.h"
#include "streets/networkqueries.h"

#include <cmath>
#include <limits>

namespace moravel {

qint32 RouteBuilder::cornerValue(double v)
{
    if (std::isnan(v))
        return 1;
    const double r = std::nearbyint(v);  // halves to even in the default rounding mode
    if (r >= double(std::numeric_limits<qint32>::max()))
        return std::numeric_limits<qint32>::max();
    if (r <= double(std::numeric_limits<qint32>::min()))
        return std::numeric_limits<qint32>::min();
    const auto whole = qint32(r);
    return whole == 0 ? 1 : whole;
}

void RouteBuilder::start(const Route &route, bool snap)
{
    bNewRoute = true;
    NewRoute = route;
    NewRoute.Coordinates.reset(1);
    RoutePointCount = 0;
    LastPointX = 0;
    LastPointY = 0;
    SnapDot = 0;
    PrevSnapDot = 0;
    RouteSnap = snap;
    m_dots.clear();
}

Route RouteBuilder::finish()
{
    bNewRoute = false;
    // The empty corner a route starts with does not count.
    NewRoute.Coordinates.resize(RoutePointCount);
    Route done = NewRoute;
    m_dots.clear();
    return done;
}

void RouteBuilder::abandon()
{
    bNewRoute = false;
    NewRoute = Route();
    RoutePointCount = 0;
    LastPointX = 0;
    LastPointY = 0;
    SnapDot = 0;
    PrevSnapDot = 0;
    m_dots.clear();
}

QList<MapPoint> RouteBuilder::corners() const
{
    QList<MapPoint> out;
    out.reserve(RoutePointCount);
    for (int k = 1; k <= RoutePointCount && NewRoute.Coordinates.has(k); ++k)
        out.append(NewRoute.Coordinates[k]);
    return out;
}

void RouteBuilder::append(MapPoint corner, int dot)
{
    ++RoutePointCount;
    if (RoutePointCount > NewRoute.Coordinates.upper())
        NewRoute.Coordinates.resize(RoutePointCount);
    NewRoute.Coordinates[RoutePointCount] = corner;
    m_dots.resize(RoutePointCount);
    m_dots[RoutePointCount - 1] = dot;
}

RouteBuilder::Added RouteBuilder::AddRoutePoint(double x, double y)
{
    Added result;
    MapPoint corner;
    int dot = 0;
    if (RouteSnap) {
        // A city without dots holds one empty record, which is no dot to snap to.
        const bool noDots = m_doc.Matrix.upper() == 1 && m_doc.Matrix[1] == MatrixDot();
        dot = noDots ? 0 : NetworkQueries::NearestDot(m_doc, x, y);
        // No matrix, the same dot again, or a dot the last one does not link to.
        if (dot == 0 || dot == SnapDot || (SnapDot != 0 && !NetworkQueries::AreLinked(m_doc, SnapDot, dot)))
            return result;
        corner = MapPoint{cornerValue(m_doc.Matrix[dot].dx), cornerValue(m_doc.Matrix[dot].dy)};
    } else {
        corner = MapPoint{cornerValue(x), cornerValue(y)};
    }
    if (RoutePointCount >= MaxRecords) {
        result.step = Step::Full;
        return result;
    }
    append(corner, dot);
    if (RouteSnap) {
        PrevSnapDot = SnapDot;
        SnapDot = dot;
    }
    result.step = Step::Added;
    result.corner = corner;
    // LastPoint is (0, 0) only before the first corner, since no corner is 0;
    // the line starts at the corner itself, which single precision may not hold.
    if (LastPointX != 0 && LastPointY != 0 && RoutePointCount >= 2) {
        result.joined = true;
        result.from = NewRoute.Coordinates[RoutePointCount - 1];
    }
    LastPointX = float(corner.x);
    LastPointY = float(corner.y);
    return result;
}

bool RouteBuilder::RemoveLastRoutePoint()
{
    if (RoutePointCount == 0)
        return false;
    --RoutePointCount;
    NewRoute.Coordinates.resize(RoutePointCount);
    m_dots.resize(RoutePointCount);
    if (RoutePointCount == 0) {
        SnapDot = 0;
        PrevSnapDot = 0;
        LastPointX = 0;
        LastPointY = 0;
        return false;
    }
    // Snapping goes on from the dot of the corner that is last now.
    SnapDot = m_dots.constLast();
    PrevSnapDot = RoutePointCount >= 2 ? m_dots.at(RoutePointCount - 2) : 0;
    const MapPoint &last = NewRoute.Coordinates[RoutePointCount];
    LastPointX = float(last.x);
    LastPointY = float(last.y);
    return true;
}

} // namespace moravel
