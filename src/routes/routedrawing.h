// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "routebuilder.h"

#include <QObject>

namespace moravel {

class CityData;
class MapView;
class Platform;
class RouteDialogHost;

// Drawing a route on the map: "New/Close Route" with the route dialog, the
// corners the presses add and Backspace removes, the construction figure on
// the canvas, and storing the route when drawing ends.
class RouteDrawing : public QObject
{
    Q_OBJECT
public:
    RouteDrawing(CityData &doc, Platform &platform, MapView &map, RouteDialogHost &dialogs,
                 QObject *parent = nullptr);

    RouteBuilder &builder() { return m_builder; }
    const RouteBuilder &builder() const { return m_builder; }
    bool isOn() const { return m_builder.bNewRoute; }

    // Tools > "New/Close Route": starts drawing after the dialog, or ends it
    // and stores the route when it is usable.
    void mnNewRoute_Click();
    // A press on the map while drawing.
    void AddRoutePoint(double x, double y);
    // Backspace while drawing; true when it ended drawing (no corner left).
    bool RemoveLastRoutePoint();
    // A load replaced the city: drawing ends and nothing is stored.
    void abandon();

signals:
    // A finished route was stored (the route list refills when shown).
    void routeStored();

private:
    void start();
    void close();

    CityData &m_doc;
    Platform &m_platform;
    MapView &m_map;
    RouteDialogHost &m_dialogs;
    RouteBuilder m_builder;
};

} // namespace moravel
