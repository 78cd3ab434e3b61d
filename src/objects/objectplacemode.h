// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mapview/mapmode.h"

namespace moravel {

class ObjectEditor;

// After a type was chosen in "Create Object", the next press on the map
// creates an object of that type there. Registered with the map view at
// MapModeSlot::ObjectPlacing.
class ObjectPlaceMode : public MapMode
{
public:
    explicit ObjectPlaceMode(ObjectEditor &editor) : m_editor(editor) {}

    bool isOn() const override;
    bool press(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPointF map) override;

private:
    ObjectEditor &m_editor;
};

} // namespace moravel
