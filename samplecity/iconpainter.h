// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "citymodel.h"

#include <QImage>

namespace moravel {

// The pictures of the object types (32 x 32, transparent corners) and the
// small pictures the program embeds: markers, arrow, milestone pointer,
// dot marker, program icon.
class IconPainter
{
public:
    static QImage typeIcon(const PlanType &type);
    static QImage arrow();                    // 30 x 40, yellow, pointing down
    static QImage pointMarker(int number);    // 32 x 32, First (1) and Second (2) Point; tip at (0, 0)
    static QImage dotMarker();                // 5 x 5
    static QImage milestone();                // 32 x 32 pointer picture
    static QImage appIcon(int size = 48);     // size x size
};

} // namespace moravel
