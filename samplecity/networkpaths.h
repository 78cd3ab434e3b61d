// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "citymodel.h"

#include <QList>

namespace moravel {

// Shortest ways through a city's node network, for routes drawn along the
// streets.
class NetworkPaths
{
public:
    // Node numbers from `from` to `to` along the links, both included;
    // empty when `to` cannot be reached.
    static QList<int> shortest(const CityModel &model, int from, int to);
    // Through every node of `stops` in turn.
    static QList<int> through(const CityModel &model, const QList<int> &stops);
};

} // namespace moravel
