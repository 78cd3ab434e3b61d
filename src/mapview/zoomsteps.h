// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace moravel {

// The zoom factors the main map steps through, and how a factor is shown.
// 1.0 is the map at its natural size; Fit Map may leave the view between
// two steps, and the next step up or down goes on from there.
class ZoomSteps
{
public:
    static constexpr double Smallest = 1.0 / 8;
    static constexpr double Largest = 4.0;
    static constexpr int Count = 11;
    static double step(int i);

    // The first step above / below `zoom` (it stays at the ends).
    static double larger(double zoom);
    static double smaller(double zoom);
    // Within the range of the steps.
    static double bounded(double zoom);
    // "50%", "33.3%", "12.5%", "150%".
    static QString percentText(double zoom);
};

} // namespace moravel
