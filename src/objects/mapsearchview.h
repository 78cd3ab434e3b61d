// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "searchview.h"
#include "streetmarks.h"

#include <QPointer>

#include <functional>

namespace moravel {

class CityData;
class MapView;

// The Find command's, the object list's and the phone lookup's view of the
// map: the map view's icons, centring, blink arrow and canvas, and the main
// window's status line.
class MapSearchView : public SearchView, public StreetMarks
{
public:
    using StatusLine = std::function<void(const QString &)>;

    MapSearchView(CityData &doc, MapView &view, StatusLine status);

    int iconUpper() const override;
    bool iconExists(int n) const override;
    bool iconShown(int n) const override;
    QRectF iconRect(int n) const override;
    void chooseIcon(int n) override;
    void Enlarge(double x, double y) override;
    void Blink(double x, double y, int sec) override;
    void setStatusText(const QString &text) override;

    void HighlightStreet(const QString &name, BgrColor colour) override;

private:
    CityData &m_doc;
    MapView &m_view;
    StatusLine m_status;
};

} // namespace moravel
