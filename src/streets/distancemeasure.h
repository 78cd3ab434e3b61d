// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointF>
#include <QString>

namespace moravel {

// The result of "Count First-Second": the straight line between the two
// marked points in kilometres and whole metres, and the text printed at
// both of its ends.
namespace DistanceMeasure {

struct Measure
{
    double pixels = 0;     // straight-line length in map pixels
    float kilometres = 0;  // to three decimals
    int wholeKilometres = 0;
    int metres = 0;        // 0..999
    QString text;
};

Measure measure(QPointF first, QPointF second);
// " 1 km 235 m ": the kilometres with a blank in front when not negative,
// the metres without one.
QString text(int wholeKilometres, int metres);

} // namespace DistanceMeasure
} // namespace moravel
