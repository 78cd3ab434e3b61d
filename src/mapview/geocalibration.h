// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

namespace moravel {

// Turns map pixels into the geographic position shown in the main window's
// caption: minutes past fixed whole degrees, with the seconds as hundredths.
// The eight values belong to the city whose map is shown.
class GeoCalibration
{
public:
    int lonDegrees = 0;
    int latDegrees = 0;
    double lonRefX = 0;
    double lonRefMinutes = 0;
    double lonPixelsPerMinute = 1;
    double latRefY = 0;
    double latRefMinutes = 0;
    double latPixelsPerMinute = 1;

    // The calibration of the city the program ships with.
    static GeoCalibration city();

    double PixelToLongitude(double x) const;
    // Latitude minutes decrease downwards on the map.
    double PixelToLatitude(double y) const;

    // The same positions as decimal degrees east and north, for files other
    // programs read: the whole degrees plus the minutes and seconds shown.
    double longitudeDegrees(double x) const;
    double latitudeDegrees(double y) const;

    // Where north lies on the map, in degrees clockwise from straight up.
    // Latitude here follows y alone, so north runs along the y axis: up when
    // latitude grows upwards, down when the scale says it grows downwards.
    // None when the latitude scale is zero or not a number: such a
    // calibration says nothing about directions.
    std::optional<double> northDegrees() const;

    // "36* 30'  0'' : 54* 29'  44''" for the map point (x, y).
    QString positionText(double x, double y) const;
};

} // namespace moravel
