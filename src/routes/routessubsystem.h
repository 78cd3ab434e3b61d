// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/subsystem.h"

#include <QObject>
#include <QPointer>

#include <memory>

class QAction;

namespace moravel {

class CityData;
class MapView;
class Platform;
class RouteDialogHost;
class RouteDrawing;
class RouteDrawingMode;
class RouteHighlight;
class ToolWindow;
class frmRoutes;

// The routes as the program composes them: Tools > "New/Close Route" and
// the drawing mode on the map, the route dialog, the route list tool window
// (Window > "Routes") and its highlight on the map.
class RoutesSubsystem : public QObject, public Subsystem
{
    Q_OBJECT
public:
    RoutesSubsystem(CityData &doc, Platform &platform, MapView &map, QObject *parent = nullptr);
    ~RoutesSubsystem() override;

    void attach(Shell &shell) override;
    void afterLoad(const LoadResult &result) override;

    QAction *mnNewRoute() const { return m_mnNewRoute; }
    QAction *mnShowRoutes() const { return m_mnShowRoutes; }
    RouteDrawing &drawing() const { return *m_drawing; }
    RouteHighlight &highlight() const { return *m_highlight; }
    RouteDialogHost &dialogs() const { return *m_dialogs; }
    ToolWindow &routesTool() const { return *m_tool; }
    // The route list while it exists.
    frmRoutes *routeList() const;

    // Refills the route list when it exists.
    void UpdateList();
    // Route `index` highlighted and the map centred on its middle corner,
    // as a click in the route list does; a route showing already stays.
    void showRoute(int index);

private:
    CityData &m_doc;
    Platform &m_platform;
    MapView &m_map;
    std::unique_ptr<RouteDialogHost> m_dialogs;
    std::unique_ptr<RouteHighlight> m_highlight;
    RouteDrawing *m_drawing;
    std::unique_ptr<RouteDrawingMode> m_mode;
    QAction *m_mnNewRoute;
    QAction *m_mnShowRoutes;
    ToolWindow *m_tool = nullptr;
    // What was registered with the map, taken back if the map outlives us.
    QPointer<MapView> m_attachedMap;
    int m_forgetStep = 0;
};

} // namespace moravel
