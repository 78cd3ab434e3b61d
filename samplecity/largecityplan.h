// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "citymodel.h"

#include <QString>

namespace moravel {

// A large synthetic city for benchmarks: a regular street grid with as many
// objects, dots, streets, regions, routes and events as asked for, up to
// the data file's limit of 32,767 records of a kind.
class LargeCityPlan
{
public:
    struct Settings
    {
        int width = 8000;
        int height = 6000;
        int objects = 32767;
        int dots = 32767;
        int streets = 2000;
        int regions = 500;
        int routes = 500;
        int events = 5000;
        quint64 seed = 1;
    };

    // Returns an empty string, or why the settings cannot be met.
    static QString build(const Settings &settings, CityModel &model);
};

} // namespace moravel
