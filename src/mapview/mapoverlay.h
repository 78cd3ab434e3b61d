// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <Qt>

class QPainter;

namespace moravel {

// Where an overlay paints relative to the object icons.
enum class OverlayLayer {
    UnderIcons,  // above the canvas, below the icons (hover rings on the map)
    AboveIcons,  // above the icons (markers, photograph strips)
    Front,       // in front of everything, pop-ups included (event labels)
};

// A light item that lies above the canvas without being part of the canvas
// bitmap (markers, hover rings, photograph strips, labels). Owned by its
// subsystem and registered with the map scene. Overlays paint by layer and
// then by order(), and the one painted last is asked first about the
// pointer: it hovers and takes presses before the icons.
class MapOverlay
{
public:
    virtual ~MapOverlay() = default;

    virtual OverlayLayer layer() const { return OverlayLayer::AboveIcons; }
    // Within a layer, lower paints first; equal orders keep registration order.
    virtual int order() const { return 0; }

    // `mapRect` is the part of the map being painted; map point (0, 0) lies
    // at `offset` of the painter.
    virtual void paint(QPainter &painter, const QRectF &mapRect, QPoint offset) = 0;
    // Whether the overlay has an item under the map point that takes presses.
    virtual bool contains(QPointF /*map*/) const { return false; }
    // A press on such an item; true when consumed. The overlay that consumed
    // a press receives its release.
    virtual bool press(Qt::MouseButton /*button*/, Qt::KeyboardModifiers /*modifiers*/, QPointF /*map*/)
    {
        return false;
    }
    virtual void release(Qt::MouseButton /*button*/, QPointF /*map*/) {}
    // The pointer moved over the map with no button held, before the icons
    // see it; true when the overlay showed something for it (the icons and
    // the bare map then do not).
    virtual bool hover(QPointF /*map*/) { return false; }
    // A double-click on such an item. It stands in for the second press and
    // belongs to the item: the bare map never sees it.
    virtual void doubleClick(Qt::MouseButton /*button*/, Qt::KeyboardModifiers /*modifiers*/, QPointF /*map*/) {}
};

} // namespace moravel
