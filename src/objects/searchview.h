// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRectF>
#include <QString>

namespace moravel {

// The map as the Find command and the object list use it: the object icons
// as shown (their place at the current icon size and whether the type
// filters hide them), centring, the blink arrow and the status line. The
// objects window library implements it over the map view and the main
// window.
class SearchView
{
public:
    virtual ~SearchView() = default;

    // The highest icon number; icon 0 is the template.
    virtual int iconUpper() const = 0;
    virtual bool iconExists(int n) const = 0;
    // Exists and is not hidden; an icon scrolled out of view is shown.
    virtual bool iconShown(int n) const = 0;
    // The icon's place on the map as shown, in map pixels.
    virtual QRectF iconRect(int n) const = 0;

    // Icon n becomes the active object as a click on it makes it: its ring
    // and thumbnail. For the ways of choosing an object without the mouse.
    virtual void chooseIcon(int n) = 0;
    virtual void Enlarge(double x, double y) = 0;
    virtual void Blink(double x, double y, int sec) = 0;
    virtual void setStatusText(const QString &text) = 0;
};

} // namespace moravel
