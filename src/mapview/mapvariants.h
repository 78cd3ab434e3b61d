// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace moravel {

// The seven map variants a MapType selects, in the order of the
// "Change Map" menu.
struct MapVariant
{
    int mapType;
    const char *caption;     // menu entry
    const char *objectName;  // menu control
    const char *fileName;    // prepared picture in the application folder, or none
};

class MapVariants
{
public:
    enum Type { Simple = 0, Default = 1, Sharper = 2, Night = 3, Original = 4, Strategic = 5, Custom = 6 };
    static constexpr int Count = 7;

    // Menu order: Default, Simple, Sharper, Night, Strategic, Original, Custom.
    static const MapVariant &inMenuOrder(int i);
    static bool isValid(int mapType) { return mapType >= 0 && mapType < Count; }
    // AppFolder + "/msfrag.vxd" for the prepared maps; empty otherwise.
    static QString preparedFile(const QString &appFolder, int mapType);
    // The picture a start-up will load for the data file `dataFile`, told
    // from its options block alone (read up to its end); empty when the
    // map is a drawn one or the file says nothing. A guess ahead of the real
    // load, which checks it: an option line after the block, which the
    // reader applies too, is not seen.
    static QString expectedPicture(const QString &appFolder, const QString &dataFile);
    // The drawn maps get no picture: a filled or tiled base and the street
    // network as lines.
    static bool isDrawn(int mapType) { return mapType == Simple || mapType == Strategic; }
};

} // namespace moravel
