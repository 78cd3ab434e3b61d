// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSize>
#include <QString>

namespace moravel {

// The map's object icons and canvas as the object editing rules use them.
// Icon n shows object n; the map view implements this over its icon array.
// Positions come from the record: the icon's natural-size top left corner is
// (objx, objy), so its centre stays where it is whatever the icon size.
class ObjectIcons
{
public:
    virtual ~ObjectIcons() = default;

    // Natural size of a picture file; empty when it cannot be read.
    virtual QSize pictureSize(const QString &path) const = 0;
    // Full path of the picture icon n shows; empty when none.
    virtual QString iconPicture(int n) const = 0;

    // Creates icon n showing the picture at `path`, placed and titled from
    // object n, and shows it.
    virtual void createIcon(int n, const QString &path) = 0;
    virtual void destroyIcon(int n) = 0;
    // A picture that cannot be read leaves the icon's picture as it was.
    virtual void setIconPicture(int n, const QString &path) = 0;
    // Tooltip, type name and position again from object n.
    virtual void updateIcon(int n) = 0;
    virtual void setIconHidden(int n, bool hidden) = 0;
    virtual void highlightIcon(int n) = 0;

    // Mouse pointer of the canvas: the picture at `path`, or the default
    // arrow when empty.
    virtual void setCanvasPointer(const QString &path) = 0;
    virtual void endDrag() = 0;
    virtual void reDraw() = 0;
    // The rebuild after a change to which icons are visible and nothing
    // else; the map may then draw only where captions change.
    virtual void reDrawIcons() { reDraw(); }
};

} // namespace moravel
