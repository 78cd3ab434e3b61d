// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace moravel {

// The map's scale: 238 map pixels make one kilometre. Lengths, areas, the
// kilometre grid and the calibration below all follow it.
constexpr double PixelsPerKilometre = 238.0;

// Geographic calibration of the pointer-position display, chosen for the sample city.
// The map centre (1200, 900) lies at 36*30' E, 54*30' N; 238 map pixels a km.
constexpr int LonDegrees = 36;
constexpr int LatDegrees = 54;
constexpr double LonRefX = 1200.0;
constexpr double LonRefMinutes = 30.0;
constexpr double LonPixelsPerMinute = 259.1; // 1.852 km x cos 54 deg x 238 px/km
constexpr double LatRefY = 900.0;
constexpr double LatRefMinutes = 30.0;
constexpr double LatPixelsPerMinute = 440.8; // 1.852 km x 238 px/km

} // namespace moravel
