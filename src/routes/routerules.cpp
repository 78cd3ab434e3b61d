// SPDX-License-Identifier: GPL-3.0-or-later
#include "routerules.h"

#include "document/citydata.h"
#include "mapview/numbertext.h"
#include "streets/mapscale.h"

#include <array>
#include <cmath>

namespace moravel::RouteRules {

namespace {

// Looks up, stores, deletes and measures routes in the city's one-based array, and turns types and
// lengths into text. RouteCount, not the array's size, says how many records are routes, since a
// city without routes still holds one empty record. AddRoute commits its change itself, while
// DeleteRoute does not.
const std::array<QString, TypeCount> &typeNames()
{
    static const std::array<QString, TypeCount> names = {
        QStringLiteral("Bus"),   QStringLiteral("Routing Taxi"), QStringLiteral("Trolley Bus"),
        QStringLiteral("Metro"), QStringLiteral("Train"),        QStringLiteral("Tramway"),
        QStringLiteral("Other"), QStringLiteral("Custom Way"),
    };
    return names;
}

} // namespace

QString RouteTypeName(qint32 type)
{
    if (type < 0 || type >= TypeCount)
        return QString();
    return typeNames()[type];
}

int ClampWidth(qint64 w, int max)
{
    // Both limits are applied before narrowing to int: with max 10, 25 gives 10, -3 gives 1 and 4
    // stays 4.
    if (w >= max)
        return max;
    if (w <= 0)
        return 1;
    return int(w);
}

int FindRoute(const CityData &doc, const QString &title)
{
    const QStringView wanted = QStringView(title).trimmed();
    // Bounded by both numbers, so neither the empty record at count 0 nor an index past the array
    // is read.
    const int last = qMin(doc.RouteCount, doc.Routes.upper());
    for (int i = 1; i <= last; ++i)
        if (QStringView(doc.Routes[i].RouteTitle).trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    return 0;
}

bool AddRoute(CityData &doc, const Route &route)
{
    if (route.RouteTitle.isEmpty() || route.Coordinates.upper() < 2 || doc.RouteCount >= MaxRecords)
        return false;
    ++doc.RouteCount;
    // The placeholder record of a file without routes is filled, not kept.
    if (doc.RouteCount > doc.Routes.upper())
        doc.Routes.resize(doc.RouteCount);
    doc.Routes[doc.RouteCount] = route;
    doc.CommitChange(QStringLiteral("New Route \"%1\"").arg(route.RouteTitle));
    return true;
}

void DeleteRoute(CityData &doc, const QString &title)
{
    // Titles may repeat, as AddRoute does not compare them; only the first match goes.
    const int i = FindRoute(doc, title);
    if (i == 0)
        return;
    doc.Routes.removeAt(i);
    --doc.RouteCount;
    if (doc.RouteCount == 0)
        doc.Routes.reset(1);
    else if (doc.Routes.upper() > doc.RouteCount)
        doc.Routes.resize(doc.RouteCount);
}

float RouteLength(const Route &route)
{
    const OneBased<MapPoint> &c = route.Coordinates;
    float sum = 0;
    // Each step measures the leg from corner k to k + 1, so three corners add two distances and a
    // single corner adds none.
    for (int k = 1; k < c.upper(); ++k)
        sum += float(MapScale::PointDistance(c[k].x, c[k + 1].x, c[k].y, c[k + 1].y));
    return MapScale::ToKilometres(sum);
}

float RouteLength(const CityData &doc, int i)
{
    if (i < 1 || i > doc.RouteCount || !doc.Routes.has(i))
        return 0;
    return RouteLength(doc.Routes[i]);
}

QString LengthText(float kilometres)
{
    // Rounded down, so 3.9 shows 3 km; WholeMetres gets the unrounded length.
    return NumberText(std::floor(double(kilometres))) + QLatin1String(" km, ")
           + NumberText(MapScale::WholeMetres(kilometres)) + QLatin1String(" m");
}

QString RouteLengthText(const CityData &doc, int i)
{
    return LengthText(RouteLength(doc, i));
}

} // namespace moravel::RouteRules
