// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/records.h"

#include <QString>

namespace moravel {

class CityData;

// The rules on the city's routes that need no window: the type names, the
// drawn width, looking a route up by title, storing and deleting routes and
// measuring them.
namespace RouteRules {

inline constexpr int TypeCount = 8;
inline constexpr int CustomWay = 7;
inline constexpr int MaxWidth = 10;
// Corner counts are 16-bit, like every stored counter.
inline constexpr int MaxCorners = MaxRecords;

// "Bus" .. "Custom Way" for 0..7; empty for any other value.
QString RouteTypeName(qint32 type);
// w for 1 <= w < max, max for w >= max, 1 for w <= 0.
int ClampWidth(qint64 w, int max = MaxWidth);

// The first route 1..RouteCount whose title, trimmed and lower-cased, equals
// `title` trimmed and lower-cased; 0 when none.
int FindRoute(const CityData &doc, const QString &title);
// Appends a copy of the route when it has a title and at least two corners
// and the city can hold one more, then applies CommitChange. Returns whether
// it was stored.
bool AddRoute(CityData &doc, const Route &route);
// Removes the route FindRoute finds, if any; with none left the array holds
// one empty record, as after reading a file without routes.
void DeleteRoute(CityData &doc, const QString &title);

// Kilometres along the corners of route i (0 when there is no such route),
// the pixel distances summed in single precision.
float RouteLength(const CityData &doc, int i);
float RouteLength(const Route &route);
// " 3 km,  250 m": whole kilometres and the metres, rounded.
QString RouteLengthText(const CityData &doc, int i);
QString LengthText(float kilometres);

} // namespace RouteRules
} // namespace moravel
