// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewoptions.h"

#include "citydata.h"
#include "fileformat.h"

#include <algorithm>

namespace moravel {

namespace {

using namespace fileformat;

// Translates view options between their text form, a key name and a value, and the members of
// CityData that hold them. ApplyOption looks the key up in this table, converts the value and
// stores it; optionValueText goes the other way. Both find most members through flagOf and
// wholeOf, so one mapping serves reading and writing, while the icon stretch, back picture and
// zoom are handled separately in each. When ApplyOption returns false, the document is unchanged.
constexpr const char16_t *kNames[] = {
    u"p_grid", u"p_special", u"p_autosave", u"p_strechicons", u"p_showstreetimages", u"p_showmapwhilemoving",
    u"p_objectcaptions", u"p_mainwindowstate", u"p_mainwindowwidth", u"p_mainwindowheight", u"p_mainwindowleft",
    u"p_mainwindowtop", u"p_n_x", u"p_n_y", u"p_e_x", u"p_e_y", u"p_o_x", u"p_o_y", u"p_s_x", u"p_s_y",
    u"p_r_x", u"p_r_y", u"p_t_x", u"p_t_y", u"p_y_x", u"p_y_y", u"p_x", u"p_y", u"p_objects", u"p_events",
    u"p_streets", u"p_navigator", u"p_regions", u"p_routes", u"p_types", u"p_maptype", u"p_mapwidth",
    u"p_mapheight", u"p_color", u"p_titlesdirection", u"p_backpicture", u"p_zoom",
};

// Every key has its name, in the order of OptionId.
static_assert(std::size(kNames) == AllOptionIdCount);

// The pointer leads into doc itself, so writing through it sets the option. Null means that the
// key is not an on/off option, and the callers go on to wholeOf.
bool *flagOf(CityData &doc, OptionId key)
{
    ViewOptions &o = doc.Options;
    switch (key) {
    case OptionId::Grid: return &o.grid;
    case OptionId::Special: return &o.special;
    case OptionId::AutoSave: return &doc.AutoSave;
    case OptionId::ShowStreetImages: return &o.showStreetImages;
    case OptionId::ShowMapWhileMoving: return &o.showMapWhileMoving;
    case OptionId::ObjectCaptions: return &o.objectCaptions;
    default: break;
    }
    const int k = int(key);
    // Relies on the keys from Objects to Types being consecutive in OptionId; the offset from
    // Objects picks the tool from ToolsByShowKey.
    if (k >= int(OptionId::Objects) && k <= int(OptionId::Types))
        return &o.toolShown[ToolsByShowKey[k - int(OptionId::Objects)]];
    return nullptr;
}

qint32 *wholeOf(CityData &doc, OptionId key)
{
    ViewOptions &o = doc.Options;
    switch (key) {
    case OptionId::MainWindowState: return &o.mainWindowState;
    case OptionId::MainWindowWidth: return &o.mainWindowWidth;
    case OptionId::MainWindowHeight: return &o.mainWindowHeight;
    case OptionId::MainWindowLeft: return &o.mainWindowLeft;
    case OptionId::MainWindowTop: return &o.mainWindowTop;
    case OptionId::X: return &o.mapX;
    case OptionId::Y: return &o.mapY;
    case OptionId::MapType: return &doc.MapType;
    case OptionId::MapWidth: return &o.mapWidth;
    case OptionId::MapHeight: return &o.mapHeight;
    case OptionId::Color: return &doc.BackColor;
    case OptionId::TitlesDirection: return &doc.TitlesDirection;
    default: break;
    }
    const int k = int(key);
    // These keys come in pairs, x before y, so half the offset is the tool and its parity the
    // axis: offset 3 gives tool 1 and toolY. A key inserted within the range would shift the ones
    // after it.
    if (k >= int(OptionId::NX) && k <= int(OptionId::YY)) {
        const int tool = (k - int(OptionId::NX)) / 2;
        return (k - int(OptionId::NX)) % 2 == 0 ? &o.toolX[tool] : &o.toolY[tool];
    }
    return nullptr;
}

// Values a window could not take are refused here so that the setting stays.
bool acceptable(OptionId key, qint32 v)
{
    switch (key) {
    case OptionId::MainWindowState: return v >= 0 && v <= 2;
    case OptionId::MainWindowWidth:
    case OptionId::MainWindowHeight: return v >= 0;
    case OptionId::MapWidth:
    // Starts at 1, so a map size of 0 is refused, while a window size of 0 passes.
    case OptionId::MapHeight: return v >= 1 && v <= 100000;
    // Window and tool positions end up here, so negative ones are accepted.
    default: return true;
    }
}

} // namespace

QString optionKeyName(OptionId key)
{
    return QString::fromUtf16(kNames[int(key)]);
}

bool optionKeyFromName(QStringView name, OptionId *key)
{
    // Case is ignored but blanks are not, so ApplyOption trims the name first. On failure *key is
    // left unset.
    for (int i = 0; i < AllOptionIdCount; ++i) {
        if (name.compare(QStringView(kNames[i]), Qt::CaseInsensitive) == 0) {
            *key = OptionId(i);
            return true;
        }
    }
    return false;
}

bool ApplyOption(CityData &doc, QStringView keyText, QStringView value)
{
    OptionId key;
    if (!optionKeyFromName(keyText.trimmed(), &key))
        return false;

    if (key == OptionId::StrechIcons) {
        const double v = number(value);
        // Unlike the other numeric keys, an unsuitable value is not refused: 1.7 sets 1.0 and
        // still returns true. The exact comparison works because 1.5 and 2.0 have exact binary
        // forms.
        doc.IconStretch = (v == 1.5 || v == 2.0) ? v : 1.0;
        return true;
    }
    if (key == OptionId::BackPicture) {
        doc.BackPicture = value.trimmed().toString();
        return true;
    }
    if (key == OptionId::Zoom) {
        // A factor the view could not show leaves the zoom as it was.
        const double v = number(value);
        // Written as a negated range so that NaN, which fails both comparisons, is refused too.
        // The factors let in a value a billionth outside the limits.
        if (!(v >= SmallestZoom * (1 - 1e-9) && v <= LargestZoom * (1 + 1e-9)))
            return false;
        // Brings a value let in by that tolerance back to the limit itself.
        doc.Options.zoom = std::clamp(v, SmallestZoom, LargestZoom);
        return true;
    }
    if (bool *flag = flagOf(doc, key)) {
        bool v = false;
        // Converted into a local first, so a failed conversion leaves the flag as it was.
        if (flagValue(value, &v) != ConvertError::None)
            return false;
        *flag = v;
        return true;
    }
    if (qint32 *whole = wholeOf(doc, key)) {
        qint32 v = 0;
        // The order matters: acceptable() sees v only once toInt32 has succeeded.
        if (toInt32(number(value), &v) != ConvertError::None || !acceptable(key, v))
            return false;
        *whole = v;
        return true;
    }
    return false;
}

QString optionValueText(const CityData &doc, OptionId key)
{
    auto &d = const_cast<CityData &>(doc);  // the accessors are shared with ApplyOption
    if (key == OptionId::StrechIcons)
        return realText(doc.IconStretch);
    if (key == OptionId::BackPicture)
        return doc.BackPicture;
    if (key == OptionId::Zoom)
        return realText(doc.Options.zoom);
    if (const bool *flag = flagOf(d, key))
        return QString::number(CityData::BitOf(*flag));
    if (const qint32 *whole = wholeOf(d, key))
        return QString::number(*whole);
    return QString();
}

} // namespace moravel
