// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/records.h"

#include <QString>
#include <QtGlobal>

namespace moravel {

class CityData;

// The smallest and largest corner coordinates of a region.
struct RegionBox
{
    qint32 minX = 0;
    qint32 minY = 0;
    qint32 maxX = 0;
    qint32 maxY = 0;
    // The box's centre, as the region list centres the map on it.
    double centreX() const { return minX + (double(maxX) - minX) / 2; }
    double centreY() const { return minY + (double(maxY) - minY) / 2; }
};

// The rules of the region records: hit test, area, bounds, the list's
// lookups and the changes to the Regions array. Regions are numbered
// 1..RegionCount; with none, the array holds one empty record.
namespace RegionRules {

// Fill styles 0..7; others draw no fill and are kept as they are.
inline constexpr int FillStyleCount = 8;
// "0-FSSolid" .. "7-DiagonalCross"; empty outside 0..7.
QString FillStyleText(int style);

// The point, rounded to whole numbers (halves to even), lies in a pixel the
// region's solid fill covers. A region without corners contains nothing.
bool PointInRegion(const Region &region, double x, double y);
// The polygon's area in square kilometres (238 pixels to the kilometre),
// summed in single precision and rounded to three decimals, halves to even.
float RegionArea(const Region &region);
// The corner box as the titles find their place: a running minimum of 0
// counts as not yet set, so a later corner replaces it.
RegionBox RegionBounds(const Region &region);
// The box's centre in whole pixels (halves to even), where the title goes.
void TitlePoint(const Region &region, qint32 *x, qint32 *y);
// The hover text: title, " -", the area as the user reads numbers, " km2".
QString TooltipText(const Region &region);

// Appends a copy when the title is not empty and there is at least one
// corner; the first region fills the empty placeholder record. False when
// not stored (also when the array is full).
bool AddRegion(CityData &doc, const Region &region);
// The first of 1..RegionCount whose title equals `title`, both trimmed and
// lower-cased; 0 when none.
int RegionByTitle(const CityData &doc, const QString &title);
// The region RegionByTitle finds exists and is not `except`.
bool RegionTitleInUse(const CityData &doc, const QString &title, int except);
// Removes region `index` (0 and numbers outside the array do nothing); the
// last one leaves the empty placeholder record.
void DeleteRegion(CityData &doc, int index);
void DeleteRegionByTitle(CityData &doc, const QString &title);

} // namespace RegionRules
} // namespace moravel
