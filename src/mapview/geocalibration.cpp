// SPDX-License-Identifier: GPL-3.0-or-later
#include "geocalibration.h"

#include "calibration.h"
#include "numbertext.h"

#include <cmath>

namespace moravel {

namespace {

// Two decimals, halves to even, as the display has always rounded.
double roundTwo(double v)
{
    return std::nearbyint(v * 100.0) / 100.0;
}

// f is the fraction of a minute; 0.59 rather than 0.60 keeps the seconds at
// 59 or below.
double minutesWithSeconds(double whole, double f)
{
    return whole + roundTwo(f * 0.59);
}

// " 30' 44''": whole minutes, then the hundredths as seconds.
QString minutesText(double value)
{
    const double whole = std::floor(value);
    const double seconds = std::nearbyint(roundTwo(value - whole) * 100.0);
    return NumberText(whole) + QLatin1String("' ") + NumberText(seconds) + QLatin1String("''");
}

// Minutes with the seconds as hundredths, as a fraction of a degree.
double degreesOf(double minutes)
{
    const double whole = std::floor(minutes);
    const double seconds = std::nearbyint(roundTwo(minutes - whole) * 100.0);
    return whole / 60.0 + seconds / 3600.0;
}

} // namespace

GeoCalibration GeoCalibration::city()
{
    GeoCalibration c;
    c.lonDegrees = LonDegrees;
    c.latDegrees = LatDegrees;
    c.lonRefX = LonRefX;
    c.lonRefMinutes = LonRefMinutes;
    c.lonPixelsPerMinute = LonPixelsPerMinute;
    c.latRefY = LatRefY;
    c.latRefMinutes = LatRefMinutes;
    c.latPixelsPerMinute = LatPixelsPerMinute;
    return c;
}

std::optional<double> GeoCalibration::northDegrees() const
{
    if (!std::isfinite(latPixelsPerMinute) || latPixelsPerMinute == 0)
        return std::nullopt;
    return latPixelsPerMinute > 0 ? 0.0 : 180.0;
}

double GeoCalibration::PixelToLongitude(double x) const
{
    const double v = (x - lonRefX) / lonPixelsPerMinute;
    return minutesWithSeconds(std::floor(v) + lonRefMinutes, v - std::floor(v));
}

double GeoCalibration::PixelToLatitude(double y) const
{
    const double v = (y - latRefY) / latPixelsPerMinute;
    const double m = latRefMinutes - v;
    const double whole = std::floor(m);
    return minutesWithSeconds(whole, m - whole);
}

double GeoCalibration::longitudeDegrees(double x) const
{
    return lonDegrees + degreesOf(PixelToLongitude(x));
}

double GeoCalibration::latitudeDegrees(double y) const
{
    return latDegrees + degreesOf(PixelToLatitude(y));
}

QString GeoCalibration::positionText(double x, double y) const
{
    return QString::number(lonDegrees) + QLatin1Char('*') + minutesText(PixelToLongitude(x)) + QLatin1String(" : ")
        + QString::number(latDegrees) + QLatin1Char('*') + minutesText(PixelToLatitude(y));
}

} // namespace moravel
