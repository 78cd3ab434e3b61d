// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "citymodel.h"

namespace moravel {

// What goes on in the sample city once its places exist: the districts
// (regions), the transit routes along the streets, the calendar of events
// at the objects, and the street photographs taken at a dozen crossings.
class SampleCityAffairs
{
public:
    static void add(CityModel &model);

    // The photograph taken at node `from` looking toward node `to`.
    static QString photoName(int from, int to);

private:
    static void addRegions(CityModel &model);
    static void addRoutes(CityModel &model);
    static void addEvents(CityModel &model);
    static void addStreetPhotos(CityModel &model);
};

} // namespace moravel
