// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "citymodel.h"

#include <QImage>

namespace moravel {

// Draws the prepared map pictures of a city: one drawing of the model in
// four looks. The streets are drawn through the network's nodes, so what
// the program draws on top (highlights, titles, routes) lands on them.
class MapPainter
{
public:
    enum class Style {
        Default,  // a printed paper map with street names
        Sharper,  // the same with stronger contrast and crisp lines
        Night,    // dark
        Original, // an aged, scanned paper map
    };

    static QImage paint(const CityModel &model, Style style);
    // The picture reduced to width x height, smoothed.
    static QImage reduced(const QImage &map, int width, int height);
};

} // namespace moravel
