// SPDX-License-Identifier: GPL-3.0-or-later
#include "objectplacemode.h"

#include "objecteditor.h"

namespace moravel {

bool ObjectPlaceMode::isOn() const
{
    return m_editor.isPlacing();
}

bool ObjectPlaceMode::press(Qt::MouseButton, Qt::KeyboardModifiers modifiers, QPointF map)
{
    if (!isOn() || (modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)))
        return false;
    // One press places one object, whether or not the dialog is confirmed.
    m_editor.stopPlacing();
    m_editor.CreateObjectAt(m_editor.placeType(), float(map.x()), float(map.y()));
    return true;
}

} // namespace moravel
