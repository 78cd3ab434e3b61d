// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

namespace moravel {

class CityData;
class IconLayer;

// The legend of a map layout: the object types whose icons are shown in a
// part of the map, each with its icon, in the order of the type list. A
// type whose icons are hidden, or that has none in that part, has no entry.
class MapLegend
{
public:
    struct Entry
    {
        QString name;
        QImage icon;  // the type's picture; null when its file cannot be read
    };

    static QList<Entry> entries(const CityData &doc, IconLayer &icons, const QRect &mapRect);
};

} // namespace moravel
