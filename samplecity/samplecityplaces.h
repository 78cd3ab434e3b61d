// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "citymodel.h"

#include <QSet>
#include <QString>

namespace moravel {

class Rng;

// Who lives in the sample city: the object types and about 150 objects on
// the blocks, with their descriptions, telephones, links, pictures and the
// organisations housed in the larger buildings.
class SampleCityPlaces
{
public:
    static void populate(CityModel &model);
    // The object types with their icons.
    static QList<PlanType> types();

    // Shared helpers for the other generated parts.
    static QString slug(const QString &title);
    // A six-digit telephone number not yet in `used`, written 23-45-67.
    static QString telephone(Rng &rng, QSet<QString> &used);
    // "Sadovaya 14" and "ул. Садовая 14".
    static QString address(const PlanPlace &place);
};

} // namespace moravel
