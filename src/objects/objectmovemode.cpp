// SPDX-License-Identifier: GPL-3.0-or-later
#include "objectmovemode.h"

#include "objecteditor.h"

namespace moravel {

bool ObjectMoveMode::isOn() const
{
    return m_editor.isMoving();
}

bool ObjectMoveMode::press(Qt::MouseButton, Qt::KeyboardModifiers modifiers, QPointF map)
{
    // Any button drops the object; a modifier key lets the press navigate.
    if (!isOn() || (modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)))
        return false;
    m_editor.MoveActiveObjectTo(float(map.x()), float(map.y()));
    return true;
}

} // namespace moravel
