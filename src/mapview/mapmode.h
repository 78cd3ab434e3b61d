// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointF>
#include <Qt>

namespace moravel {

// One editing mode of the map canvas, owned by its subsystem and registered
// with the map view at its place in the press precedence. The view walks the
// modes in that order and navigates when none consumes the press.
class MapMode
{
public:
    virtual ~MapMode() = default;

    virtual bool isOn() const = 0;
    // True when the press was consumed; a mode that only observes returns
    // false and the walk goes on. `map` is in map pixels.
    virtual bool press(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPointF map) = 0;

    // Shift, Ctrl or Alt make the walk pass a mode unless it observes those
    // presses too (the street photographs do).
    virtual bool takesModifiedPresses() const { return false; }
    // A mode that only looks at presses and never consumes one (the street
    // photographs): while it is on, a double-click is still the map's.
    virtual bool observesOnly() const { return false; }
    // While on, clicks on object icons do nothing (moving an object).
    virtual bool blocksIcons() const { return false; }
    // Key pressed on the map while the mode is on; true skips the view's own
    // key handling (scrolling and clamping).
    virtual bool key(int /*qtKey*/) { return false; }
};

// Where a mode stands in the press precedence; lower runs first. Modes at
// Always run for every press and must not consume it.
enum class MapModeSlot {
    Always,
    RouteDrawing,
    StreetBuilding,
    StreetImages,
    RegionDrawing,
    ObjectMoving,
    MatrixExpanding,
    ObjectPlacing,
};

// The drawing modes exclude one another: none starts while another is on
// (MapView::drawingModeOn), whichever subsystem owns it.
constexpr bool isDrawingSlot(MapModeSlot slot)
{
    return slot == MapModeSlot::RouteDrawing || slot == MapModeSlot::StreetBuilding
           || slot == MapModeSlot::RegionDrawing;
}

} // namespace moravel
