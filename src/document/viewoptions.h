// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

#include <array>

namespace moravel {

class CityData;

// The state of the user's view that travels in the data file's options
// block: view switches, window geometry (in twips), shown tool windows and
// the map's scroll position and size. The document holds one value for the
// whole run; windows push their state into it before a write and read it
// after a load. Keys a file lacks keep their previous values.
struct ViewOptions
{
    bool grid = false;
    bool special = false;
    bool showStreetImages = false;
    bool showMapWhileMoving = false;
    bool objectCaptions = false;

    int mainWindowState = 0;  // 0 normal, 1 minimised, 2 maximised
    int mainWindowWidth = 12000;
    int mainWindowHeight = 9000;
    int mainWindowLeft = 1500;
    int mainWindowTop = 1500;

    // Tool window left/top edges, in the order n, e, o, s, r, t, y.
    enum Tool { Navigator, EventList, ObjectList, StreetList, RegionList, RouteList, TypeList, ToolCount };
    std::array<int, ToolCount> toolX = {9000, 600, 600, 600, 600, 600, 600};
    std::array<int, ToolCount> toolY = {600, 600, 600, 600, 600, 600, 600};
    // Shown tool windows, same order.
    std::array<bool, ToolCount> toolShown = {};

    int mapX = 0;  // canvas left inside its frame (how far the map is scrolled)
    int mapY = 0;
    int mapWidth = 551;
    int mapHeight = 240;
    // Zoom of the main map (1 natural size); written only when not 1.
    double zoom = 1.0;

    bool operator==(const ViewOptions &) const = default;
};

// The option keys in the order they are written.
enum class OptionId {
    Grid, Special, AutoSave, StrechIcons, ShowStreetImages, ShowMapWhileMoving, ObjectCaptions,
    MainWindowState, MainWindowWidth, MainWindowHeight, MainWindowLeft, MainWindowTop,
    NX, NY, EX, EY, OX, OY, SX, SY, RX, RY, TX, TY, YX, YY,
    X, Y,
    Objects, Events, Streets, Navigator, Regions, Routes, Types,
    MapType, MapWidth, MapHeight, Color, TitlesDirection, BackPicture,
    Zoom,
};
// The keys every file carries, p_grid .. p_backpicture; p_zoom follows them
// only when the map is zoomed (a reader that does not know a key skips it).
inline constexpr int OptionIdCount = int(OptionId::BackPicture) + 1;
inline constexpr int AllOptionIdCount = int(OptionId::Zoom) + 1;
// Zoom factors a file may hold.
inline constexpr double SmallestZoom = 1.0 / 8;
inline constexpr double LargestZoom = 4.0;

// The tool window each show key (p_objects .. p_types) opens, in key order.
inline constexpr std::array<ViewOptions::Tool, 7> ToolsByShowKey = {
    ViewOptions::ObjectList, ViewOptions::EventList, ViewOptions::StreetList, ViewOptions::Navigator,
    ViewOptions::RegionList, ViewOptions::RouteList, ViewOptions::TypeList,
};
static_assert(ToolsByShowKey.size() == int(OptionId::Types) - int(OptionId::Objects) + 1);
static_assert(int(OptionId::YY) - int(OptionId::NX) + 1 == 2 * ViewOptions::ToolCount);

// The key as written ("p_grid"), and the key a trimmed lower-cased name
// stands for.
QString optionKeyName(OptionId key);
bool optionKeyFromName(QStringView name, OptionId *key);

// Applies one option line to the document; returns false when the key is
// unknown or the value does not convert (the setting is then unchanged).
bool ApplyOption(CityData &doc, QStringView key, QStringView value);
// The option's value as written.
QString optionValueText(const CityData &doc, OptionId key);

} // namespace moravel
