#include "mapvariants.h"

namespace moravel {

namespace {

// The prepared map files carry names that do not tell what they hold; they
// are read as pictures whatever the extension.
constexpr MapVariant kVariants[MapVariants::Count] = {
    {MapVariants::Default, "Default Map", "mnDefault", "msfrag.vxd"},
    {MapVariants::Simple, "Simple Map", "mnSimple", nullptr},
    {MapVariants::Sharper, "Sharper Map", "mnSharpmap", "msfrag.dl_"},
    {MapVariants::Night, "Night Map", "mnOtherMap", "msfrag.dll"},
    {MapVariants::Strategic, "Strategic", "mnStrategic", nullptr},
    {MapVariants::Original, "Original", "mnOriginalMap", "msfrag.tut"},
    {MapVariants::Custom, "Custom...", "mnBackPicture", nullptr},
};

} // namespace

const MapVariant &MapVariants::inMenuOrder(int i)
{
    return kVariants[i];
}

QString MapVariants::preparedFile(const QString &appFolder, int mapType)
{
    for (const MapVariant &v : kVariants)
        if (v.mapType == mapType && v.fileName)
            return appFolder + QLatin1Char('/') + QLatin1String(v.fileName);
    return QString();
}

} // namespace moravel
