// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mapview/mapmode.h"

namespace moravel {

class ObjectEditor;

// While an object is being moved, the next press on the map drops it there.
// Registered with the map view at MapModeSlot::ObjectMoving.
class ObjectMoveMode : public MapMode
{
public:
    explicit ObjectMoveMode(ObjectEditor &editor) : m_editor(editor) {}

    bool isOn() const override;
    bool press(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPointF map) override;
    bool blocksIcons() const override { return true; }

private:
    ObjectEditor &m_editor;
};

} // namespace moravel
