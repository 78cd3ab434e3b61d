// SPDX-License-Identifier: GPL-3.0-or-later
#include "regionrules.h"

#include "regionscan.h"

#include "document/citydata.h"
#include "document/namekey.h"
#include "mapview/calibration.h"
#include "mapview/numbertext.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace moravel::RegionRules {

namespace {

// The area is summed in single precision.
constexpr float kPixelsPerKilometre = float(PixelsPerKilometre);

// A map position as a whole pixel, halves to even, kept within 64 bits.
bool wholePixel(double v, qint64 *out)
{
    if (!std::isfinite(v))
        return false;
    const double r = std::nearbyint(v);
    // The limit stays below 2^63, about 9.22e18, so the cast to qint64 is defined for every finite
    // input.
    constexpr double limit = 9.0e18;
    *out = qint64(qBound(-limit, r, limit));
    return true;
}

// A single-precision number as the decimal it stands for (0.4f reads .4).
double asDecimal(float v)
{
    char text[32];
    // Writes the shortest digits that read back as the same float; widening 0.4f directly would
    // give 0.4000000059604645. No terminating zero is written, so `end` marks where the text
    // stops.
    const auto end = std::to_chars(text, text + sizeof text, v).ptr;
    double d = 0;
    std::from_chars(text, end, d);
    return d;
}

} // namespace

QString FillStyleText(int style)
{
    static const char *const suffixes[FillStyleCount] = {
        "-FSSolid", "-FSTransparent", "-HorizontalLine", "-VerticalLine",
        "-UpwardDiagonal", "-DownwardDiagonal", "-Cross", "-DiagonalCross",
    };
    if (style < 0 || style >= FillStyleCount)
        return QString();
    return QString::number(style) + QLatin1String(suffixes[style]);
}

bool PointInRegion(const Region &region, double x, double y)
{
    qint64 px = 0, py = 0;
    // A NaN or infinite position is outside every region. The cheap tests come first because the
    // scan below sorts the region's edges anew on each call.
    if (region.rPoints.upper() < 1 || !wholePixel(x, &px) || !wholePixel(y, &py))
        return false;
    return RegionScan(region.rPoints).contains(px, py);
}

float RegionArea(const Region &region)
{
    const OneBased<MapPoint> &p = region.rPoints;
    const int n = p.upper();
    if (n < 1)
        return 0;
    auto fx = [&](int i) { return float(p[i].x) / kPixelsPerKilometre; };
    auto fy = [&](int i) { return float(p[i].y) / kPixelsPerKilometre; };
    float sum = 0;
    // Sums twice the signed area, edge by edge; the closing edge follows the loop. A square of 238
    // by 238 pixels from (0, 0) is 1 by 1 km: only its right edge adds (1 + 1) * (1 - 0) = 2,
    // which halves to 1. With one or two corners the terms cancel to 0.
    for (int i = 1; i < n; ++i)
        sum += (fx(i + 1) + fx(i)) * (fy(i + 1) - fy(i));
    sum += (fx(n) + fx(1)) * (fy(1) - fy(n));
    // The sign of the sum depends only on which way round the corners were set, so it is dropped.
    const float area = std::fabs(sum) / 2;
    // Rounded as the decimal the single stands for, so 0.1245 stays 0.124.
    return float(std::nearbyint(double(area) * 1000.0) / 1000.0);
}

RegionBox RegionBounds(const Region &region)
{
    RegionBox box;
    const OneBased<MapPoint> &p = region.rPoints;
    for (int i = 1; i <= p.upper(); ++i) {
        const MapPoint &c = p[i];
        // Corners at x = 0, 5, 3 give a minimum of 3: the 0 is replaced by 5, then 3 is smaller.
        // The maximum has no such rule and starts from corner 1.
        if (box.minX == 0 || c.x < box.minX)
            box.minX = c.x;
        if (box.minY == 0 || c.y < box.minY)
            box.minY = c.y;
        if (i == 1 || c.x > box.maxX)
            box.maxX = c.x;
        if (i == 1 || c.y > box.maxY)
            box.maxY = c.y;
    }
    return box;
}

void TitlePoint(const Region &region, qint32 *x, qint32 *y)
{
    const RegionBox box = RegionBounds(region);
    // Between two 32-bit values, so the centre is one too.
    *x = qint32(std::nearbyint(box.centreX()));
    *y = qint32(std::nearbyint(box.centreY()));
}

QString TooltipText(const Region &region)
{
    return region.rTitle + QLatin1String(" -") + NumberText(asDecimal(RegionArea(region))) + QLatin1String(" km2");
}

bool AddRegion(CityData &doc, const Region &region)
{
    if (region.rTitle.isEmpty() || region.rPoints.upper() < 1 || doc.RegionCount >= MaxRecords)
        return false;
    // The new count is also the new region's number. With no regions the array already has slot 1,
    // so it is not resized and the placeholder is overwritten.
    ++doc.RegionCount;
    if (doc.RegionCount > doc.Regions.upper())
        doc.Regions.resize(doc.RegionCount);
    doc.Regions[doc.RegionCount] = region;
    return true;
}

int RegionByTitle(const CityData &doc, const QString &title)
{
    const QString wanted = nameKey(title);
    // With RegionCount 0 the loop does not run, so the placeholder record is never matched.
    const int last = qMin(doc.RegionCount, doc.Regions.upper());
    for (int i = 1; i <= last; ++i)
        if (nameKey(doc.Regions[i].rTitle) == wanted)
            return i;
    return 0;
}

bool RegionTitleInUse(const CityData &doc, const QString &title, int except)
{
    const int found = RegionByTitle(doc, title);
    return found != 0 && found != except;
}

void DeleteRegion(CityData &doc, int index)
{
    if (index < 1 || index > doc.RegionCount || !doc.Regions.has(index))
        return;
    // Later regions move down by one, so a region number kept from before may now mean another
    // region.
    doc.Regions.removeAt(index);
    --doc.RegionCount;
    if (doc.RegionCount <= 0) {
        doc.RegionCount = 0;
        doc.Regions.reset(1);
    }
}

void DeleteRegionByTitle(CityData &doc, const QString &title)
{
    // Removes the first match alone; later regions with the same title stay.
    if (const int index = RegionByTitle(doc, title))
        DeleteRegion(doc, index);
}

} // namespace moravel::RegionRules
