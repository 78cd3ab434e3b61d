#pragma once

#include "document/viewoptions.h"

#include <QList>

namespace moravel {

// What the main window and the document commands ask of the map view. The
// map view implements it without knowing either of them; its owner may
// hold none yet, and then nothing is asked.
class MapSurface
{
public:
    virtual ~MapSurface() = default;

    // Start-up settings before anything is read: canvas colours, the canvas
    // at the top left of its frame, the helpers that draw on it.
    virtual void prepareCanvas() = 0;
    // Shows map variant mapType (it may fall back to 0) and redraws.
    virtual void setMap(qint32 &mapType) = 0;
    // The one full rebuild of the canvas.
    virtual void reDraw() = 0;
    // Scrolls so that map point (x, y) is at the centre of the view.
    virtual void Enlarge(double x, double y) = 0;

    // The option keys a load read, in file order; the map applies those it
    // owns (scroll position, map size, view switches, street titles, ...).
    virtual void applyOptions(const QList<OptionId> &keys) = 0;
    // Before every write: the map's current state into the document's Options.
    virtual void collectOptions() = 0;

    // After every load, finished or not: icons for the objects read, the
    // object-creation menus and the icon size.
    virtual void rebuildIcons() = 0;
    // Every object icon back at its picture's natural size.
    virtual void resetIconSize() = 0;
};

} // namespace moravel
