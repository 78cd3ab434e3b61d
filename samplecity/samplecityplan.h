// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "citymodel.h"

#include <QString>

namespace moravel {

// The sample city a new user starts with, built the same way every time:
// ground plan, places, districts, routes, events and street photographs.
class SampleCityPlan
{
public:
    static constexpr const char *Title = "Velnograd";

    // Returns an empty string, or what went wrong.
    static QString build(CityModel &model);
};

} // namespace moravel
