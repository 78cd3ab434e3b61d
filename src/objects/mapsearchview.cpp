// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapsearchview.h"

#include "mapview/mapview.h"
#include "streets/streetpainter.h"
#include "streets/streetpen.h"

namespace moravel {

// Answers searches from the map view's icon layer and passes centring, blinking and icon choice on
// to the view. Status text goes to the callback given here, and streets are highlighted by
// painting on the view's canvas.
MapSearchView::MapSearchView(CityData &doc, MapView &view, StatusLine status)
    : m_doc(doc), m_view(view), m_status(std::move(status))
{
}

int MapSearchView::iconUpper() const
{
    return m_view.scene().icons().upper();
}

bool MapSearchView::iconExists(int n) const
{
    return m_view.scene().icons().exists(n);
}

bool MapSearchView::iconShown(int n) const
{
    const IconLayer &icons = m_view.scene().icons();
    // Existence is tested first, so that icon(n) is not read for a number without an icon.
    return icons.exists(n) && icons.icon(n).visible;
}

QRectF MapSearchView::iconRect(int n) const
{
    const IconLayer &icons = m_view.scene().icons();
    return icons.exists(n) ? icons.icon(n).rect : QRectF();
}

void MapSearchView::chooseIcon(int n)
{
    m_view.IconClick(n);
}

void MapSearchView::Enlarge(double x, double y)
{
    m_view.Enlarge(x, y);
}

void MapSearchView::Blink(double x, double y, int sec)
{
    m_view.Blink(x, y, sec);
}

void MapSearchView::setStatusText(const QString &text)
{
    // Calling an empty std::function would throw, so without a callback the text is dropped.
    if (m_status)
        m_status(text);
}

void MapSearchView::HighlightStreet(const QString &name, BgrColor colour)
{
    StreetPen pen = StreetPen::highlight();
    // Red sits in the lowest byte: 0x0000FF gives (255, 0, 0) and 0xFF0000 gives (0, 0, 255).
    pen.colour = QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    StreetPainter::HighlightStreet(m_view.canvas(), m_doc, name, pen);
    m_view.update();
}

} // namespace moravel
