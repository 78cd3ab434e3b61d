// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace moravel {

// Lengths on the map at its scale (PixelsPerKilometre, mapview/calibration.h).
namespace MapScale {

// Straight-line distance in pixels. Both x values come first, then both y.
double PointDistance(double x1, double x2, double y1, double y2);
// Pixels as kilometres, to three decimals (halves to even), single precision.
float ToKilometres(double pixels);
// The metres of a length in kilometres, as a whole number: the fraction to
// three decimals times 1000 (1.235 km gives 235, never 234.99998).
int WholeMetres(float kilometres);

} // namespace MapScale
} // namespace moravel
