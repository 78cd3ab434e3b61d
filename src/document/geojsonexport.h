#pragma once

#include <QByteArray>

namespace moravel {

class CityData;

// The city as one RFC 7946 FeatureCollection for GIS tools and web maps:
// objects with an icon and events as Points, streets and routes as
// LineStrings, regions as Polygons, in longitude and latitude by the map's
// calibration. Lengths and areas come from the same rules the windows use.
class GeoJsonExport
{
public:
    // UTF-8, one feature a line. Picture sizes are read from the icons
    // folder under the document's AppFolder.
    static QByteArray write(const CityData &doc);
};

} // namespace moravel
