// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSize>
#include <QString>

#include <functional>

namespace moravel {

// What the event clock needs of the overview window (the Navigator): its
// time label, one pulse of a ripple at a picture point, clearing what was
// drawn over its picture, and the picture's size for the scale between it
// and the map. The composition binds them to the window while it exists;
// each does nothing while unset (no Navigator, no wave).
struct EventNavigator
{
    std::function<void(const QString &time)> setTimeLabel;
    std::function<void(double x, double y)> SpreadWave;
    std::function<void()> clear;
    std::function<QSize()> pictureSize;
};

} // namespace moravel
