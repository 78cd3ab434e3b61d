// SPDX-License-Identifier: GPL-3.0-or-later
#include "routedrawing.h"

#include "frmroute.h"
#include "routedialoghost.h"
#include "routepainter.h"
#include "routerules.h"

#include "document/citydata.h"
#include "mapview/mapview.h"
#include "platform/platform.h"

namespace moravel {

namespace {

// Turns the menu command, map presses and Backspace into one new route. The first command fills
// the dialog with defaults and hands the accepted values to the builder; presses then add corners,
// and a second command, or removing the last corner, ends in close(), which tries to store the
// result. The builder's bNewRoute is the on/off state they share.
constexpr BgrColor kNewRouteColour = 230 | (10 << 8) | (60 << 16);

} // namespace

RouteDrawing::RouteDrawing(CityData &doc, Platform &platform, MapView &map, RouteDialogHost &dialogs,
                           QObject *parent)
    : QObject(parent), m_doc(doc), m_platform(platform), m_map(map), m_dialogs(dialogs), m_builder(doc)
{
}

void RouteDrawing::mnNewRoute_Click()
{
    // The route's own flag comes first, so the command can end a route under way; a new one starts
    // only when the map reports no drawing mode.
    if (m_builder.bNewRoute)
        close();
    else if (!m_map.drawingModeOn())
        start();
}

void RouteDrawing::start()
{
    if (m_doc.RouteCount >= MaxRecords) {
        m_platform.message(
            QStringLiteral("No more routes can be added: a city holds at most %1 routes.").arg(MaxRecords),
            Platform::Buttons::Ok, Platform::Icon::Exclamation);
        return;
    }
    // On while the dialog is up, as the command left it.
    m_builder.bNewRoute = true;
    // The dialog object is reused, so values left from its last use are overwritten before it
    // shows.
    frmRoute &d = m_dialogs.dialog();
    d.Title.clear();
    d.Description.clear();
    d.Number = 0;
    d.rDrawWidth = 3;
    d.Color = kNewRouteColour;
    d.RouteType = RouteRules::CustomWay;
    d.Speed = 0;
    d.setSnapEnabled(true);
    if (!m_dialogs.run()) {
        // Left on, the flag would keep isOn() true and map presses would go on adding corners
        // after a cancel.
        m_builder.bNewRoute = false;
        return;
    }
    const frmRoute &values = m_dialogs.dialog();
    Route route;
    route.RouteTitle = values.Title;
    route.RouteDescription = values.Description;
    route.RouteNumber = values.Number;
    route.RouteWidth = qint16(values.rDrawWidth);
    route.RouteType = values.RouteType;
    route.RouteSpeed = values.Speed;
    route.RouteColor = values.Color;
    m_builder.start(route, values.SnapToMatrix);
}

void RouteDrawing::close()
{
    // AddRoute refuses an empty title, fewer than two corners or a full city, so a route closed
    // after one press is dropped without a message.
    const bool stored = RouteRules::AddRoute(m_doc, m_builder.finish());
    if (stored)
        emit routeStored();
    m_map.reDraw();  // the construction figure goes
    // Stored or dropped, the document counts as changed (AddRoute has
    // committed a stored route already).
    if (!stored)
        m_doc.CommitChange();
}

void RouteDrawing::abandon()
{
    m_builder.abandon();
}

void RouteDrawing::AddRoutePoint(double x, double y)
{
    const RouteBuilder::Added added = m_builder.AddRoutePoint(x, y);
    if (added.step == RouteBuilder::Step::Full) {
        m_platform.message(
            QStringLiteral("No more corners can be added: a route holds at most %1 corners.").arg(MaxRecords),
            Platform::Buttons::Ok, Platform::Icon::Exclamation);
        return;
    }
    if (added.step != RouteBuilder::Step::Added)
        return;
    QImage &canvas = m_map.canvas();
    // The line needs an earlier corner to run back to; without one only the circle is drawn.
    if (added.joined)
        RoutePainter::drawConstructionLine(canvas, added.corner, added.from, m_builder.NewRoute.RouteColor);
    RoutePainter::drawCornerCircle(canvas, added.corner);
    m_map.update();
}

// False has two meanings here: nothing was being drawn, or a corner went and drawing goes on.
bool RouteDrawing::RemoveLastRoutePoint()
{
    if (!m_builder.bNewRoute)
        return false;
    if (!m_builder.RemoveLastRoutePoint()) {
        close();  // no corner left: nothing is stored
        return true;
    }
    // The rebuild takes the whole construction figure off the canvas, so the circles and lines of
    // the remaining corners must be drawn again after it, not before.
    m_map.reDraw();
    RoutePainter::drawConstruction(m_map.canvas(), m_builder.corners(), m_builder.NewRoute.RouteColor);
    m_map.update();
    return false;
}

} // namespace moravel
