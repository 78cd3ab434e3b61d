#pragma once

#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <Qt>

class QPainter;

namespace moravel {

// A light item that lies above the canvas and the icons without being part
// of the canvas bitmap (markers, hover rings, photograph strips). Owned by
// its subsystem and registered with the map scene; painted after the icons
// in registration order, and asked first about presses.
class MapOverlay
{
public:
    virtual ~MapOverlay() = default;

    // `mapRect` is the part of the map being painted; map point (0, 0) lies
    // at `offset` of the painter.
    virtual void paint(QPainter &painter, const QRectF &mapRect, QPoint offset) = 0;
    // Whether the overlay has an item under the map point that takes presses.
    virtual bool contains(QPointF /*map*/) const { return false; }
    // A press on such an item; true when consumed.
    virtual bool press(Qt::MouseButton /*button*/, Qt::KeyboardModifiers /*modifiers*/, QPointF /*map*/)
    {
        return false;
    }
    // A double-click on such an item. It stands in for the second press and
    // belongs to the item: the bare map never sees it.
    virtual void doubleClick(Qt::MouseButton /*button*/, Qt::KeyboardModifiers /*modifiers*/, QPointF /*map*/) {}
};

} // namespace moravel
