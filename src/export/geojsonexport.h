// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

class QIODevice;

namespace moravel {

class CityData;

// The city as one RFC 7946 FeatureCollection for GIS tools and web maps:
// objects with an icon and events as Points, streets and routes as
// LineStrings, regions as Polygons, in longitude and latitude by the map's
// calibration. Lengths and areas come from the same rules the windows use.
//
// A record with a point the calibration puts off the globe (longitude
// outside -180..180, latitude outside -90..90, or not a number) is kept
// with a null geometry and the property
//     "geometry_note": "position outside the map's calibration range"
// right after its title; a street with one such dot, a region or route
// with one such corner included. A number the map gives none for (an
// infinite position, length or area) is written as null.
class GeoJsonExport
{
public:
    // UTF-8, one feature a line. Picture sizes are read from the icons
    // folder under the document's AppFolder.
    static QByteArray write(const CityData &doc);
    // The same bytes into the device as they are made: the features in
    // parts made on several threads at once, written in order; false when
    // the device failed.
    static bool write(const CityData &doc, QIODevice &device);
};

} // namespace moravel
