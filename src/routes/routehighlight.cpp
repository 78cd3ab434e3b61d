// SPDX-License-Identifier: GPL-3.0-or-later
#include "routehighlight.h"

#include "routepainter.h"
#include "routerules.h"

#include "document/citydata.h"
#include "mapview/mapscene.h"
#include "mapview/mapview.h"

namespace moravel {

void RouteHighlight::paint(const RouteFigure &figure)
{
    // A mark over the canvas as it is: the rest of the map is not rebuilt
    // for it.
    m_map.scene().drawMark(RoutePainter::areas(figure),
                           [&figure](QImage &canvas, QPoint origin) { RoutePainter::draw(canvas, origin, figure); });
    m_map.update();
}

RouteFigure RouteHighlight::DrawRoute(const QString &title)
{
    const int i = RouteRules::FindRoute(m_doc, title);
    if (i == 0 || m_doc.Routes[i].Coordinates.upper() < 2)
        return RouteFigure();
    RouteFigure f = RouteFigure::of(m_doc.Routes[i]);
    paint(f);
    return f;
}

void RouteHighlight::select(const QString &title)
{
    // Case and outer spaces are ignored, so "Main" and " main " are the same route.
    const bool same = QStringView(title).trimmed().compare(QStringView(m_title).trimmed(), Qt::CaseInsensitive) == 0;
    // Saved before the flag is cleared; after forget() it is false, so clicking the same title
    // draws the route again instead of only removing it.
    const bool wasShown = m_shown;
    if (m_shown) {
        paint(m_figure);  // drawn again, it is gone
        m_shown = false;
    }
    m_title = title;
    // A second click on the title showing only removes it.
    if (wasShown && same)
        return;
    RouteFigure f = DrawRoute(title);
    if (f.corners.size() >= 2) {
        m_figure = std::move(f);
        m_shown = true;
    }
}

} // namespace moravel
