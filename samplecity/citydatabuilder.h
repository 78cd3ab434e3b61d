// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "citymodel.h"

#include <QDate>

namespace moravel {

class CityData;

// Turns a generated city into the program's document, ready for its own
// writer: types, objects with units, the node matrix, streets, regions,
// routes, events dated from `day`, and a view that opens the Default Map.
class CityDataBuilder
{
public:
    static void fill(const CityModel &model, const QDate &day, CityData &doc);

    // Day count of a local date and time: days since 30 December 1899.
    static double dayCount(const QDate &day, int minuteOfDay);
    // 0xRRGGBB as the document's packed blue-green-red.
    static qint32 packed(unsigned rgb);
};

} // namespace moravel
