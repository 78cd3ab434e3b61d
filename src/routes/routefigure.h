// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "routerules.h"

#include "document/records.h"

#include <QList>

namespace moravel {

// A route as it is drawn on the map: its corners, the clamped width and the
// colour. The highlight keeps the figure it drew, so that it erases exactly
// that whatever happens to the route meanwhile.
struct RouteFigure
{
    QList<MapPoint> corners;
    int width = 1;
    BgrColor colour = 0;

    static RouteFigure of(const Route &route)
    {
        RouteFigure f;
        f.corners.reserve(route.Coordinates.upper());
        for (int k = 1; k <= route.Coordinates.upper(); ++k)
            f.corners.append(route.Coordinates[k]);
        f.width = RouteRules::ClampWidth(route.RouteWidth);
        f.colour = route.RouteColor;
        return f;
    }

    bool operator==(const RouteFigure &) const = default;
};

} // namespace moravel
