// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "routefigure.h"

#include <QString>

namespace moravel {

class CityData;
class MapView;

// The route the route list shows on the map, drawn with not-xor so that
// drawing it again removes it. It keeps the figure it drew and whether it
// is on the canvas, so it erases exactly that, whatever became of the
// route; a rebuild of the canvas makes it forget.
class RouteHighlight
{
public:
    RouteHighlight(CityData &doc, MapView &map) : m_doc(doc), m_map(map) {}

    // A click on `title` in the list: another route's highlight goes, and
    // this route shows, or goes when it is the one showing.
    void select(const QString &title);
    // DrawRoute: draws the route FindRoute finds, not-xor at its clamped
    // width; returns the figure, with no corners when nothing was drawn.
    RouteFigure DrawRoute(const QString &title);
    // The canvas was rebuilt: nothing of the highlight is on it any more.
    void forget() { m_shown = false; }

    bool RouteHighlighted() const { return m_shown; }
    const QString &HighlightedRoute() const { return m_title; }
    const RouteFigure &figure() const { return m_figure; }

private:
    void paint(const RouteFigure &figure);

    CityData &m_doc;
    MapView &m_map;
    bool m_shown = false;
    QString m_title;
    RouteFigure m_figure;
};

} // namespace moravel
