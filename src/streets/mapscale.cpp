// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapscale.h"

#include "mapview/calibration.h"

#include <cmath>

namespace moravel::MapScale {

double PointDistance(double x1, double x2, double y1, double y2)
{
    return std::sqrt((y1 - y2) * (y1 - y2) + (x1 - x2) * (x1 - x2));
}

float ToKilometres(double pixels)
{
    // Three decimals, halves to the even neighbour: round in thousandths.
    return float(std::nearbyint(pixels / PixelsPerKilometre * 1000.0) / 1000.0);
}

int WholeMetres(float kilometres)
{
    const double whole = std::trunc(double(kilometres));
    // The single-precision value is read back as the decimal it stands for.
    return int(std::nearbyint((double(kilometres) - whole) * 1000.0));
}

} // namespace moravel::MapScale
