// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mapview/mapmode.h"

namespace moravel {

class RouteDrawing;

// Route drawing as a mode of the map: while it is on, every press without
// Shift, Ctrl or Alt, of any button, adds a corner, and Backspace removes
// the last one.
class RouteDrawingMode : public MapMode
{
public:
    explicit RouteDrawingMode(RouteDrawing &drawing) : m_drawing(drawing) {}

    bool isOn() const override;
    bool press(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPointF map) override;
    // Backspace; consumed only when it ended drawing.
    bool key(int qtKey) override;

private:
    RouteDrawing &m_drawing;
};

} // namespace moravel
