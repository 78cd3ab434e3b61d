// SPDX-License-Identifier: GPL-3.0-or-later
#include "routedrawingmode.h"

#include "routedrawing.h"

namespace moravel {

// Passes map input on to RouteDrawing, which holds the state; a press returns true even when no
// corner could be added.
bool RouteDrawingMode::isOn() const
{
    return m_drawing.isOn();
}

bool RouteDrawingMode::press(Qt::MouseButton, Qt::KeyboardModifiers, QPointF map)
{
    m_drawing.AddRoutePoint(map.x(), map.y());
    return true;
}

bool RouteDrawingMode::key(int qtKey)
{
    if (qtKey != Qt::Key_Backspace)
        return false;
    return m_drawing.RemoveLastRoutePoint();
}

} // namespace moravel
