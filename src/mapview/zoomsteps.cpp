// SPDX-License-Identifier: GPL-3.0-or-later
#include "zoomsteps.h"

#include "document/viewoptions.h"

#include <algorithm>
#include <array>

namespace moravel {

namespace {

constexpr std::array<double, ZoomSteps::Count> kSteps = {
    1.0 / 8, 1.0 / 6, 1.0 / 4, 1.0 / 3, 1.0 / 2, 2.0 / 3, 1.0, 1.5, 2.0, 3.0, 4.0,
};

// A factor within this part of a step (arithmetic, a file's digits) counts
// as that step, so that the next step is a visible one.
constexpr double kSlack = 1e-4;

// A file holds only zooms the view can show.
static_assert(kSteps.front() == SmallestZoom && kSteps.back() == LargestZoom);

} // namespace

double ZoomSteps::step(int i)
{
    return kSteps.at(std::clamp(i, 0, Count - 1));
}

double ZoomSteps::larger(double zoom)
{
    for (double s : kSteps)
        if (s > zoom * (1 + kSlack))
            return s;
    return Largest;
}

double ZoomSteps::smaller(double zoom)
{
    for (auto it = kSteps.crbegin(); it != kSteps.crend(); ++it)
        if (*it < zoom * (1 - kSlack))
            return *it;
    return Smallest;
}

double ZoomSteps::bounded(double zoom)
{
    return std::clamp(zoom, Smallest, Largest);
}

QString ZoomSteps::percentText(double zoom)
{
    return QString::number(zoom * 100, 'g', 3) + QLatin1Char('%');
}

} // namespace moravel
