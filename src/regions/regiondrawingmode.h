// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mapview/mapmode.h"

#include <functional>

namespace moravel {

// Region drawing on the map: while a region is being drawn every press
// without Shift, Ctrl or Alt, whatever the button, sets its next corner.
// Owned by the regions subsystem, which says whether it is on and what a
// corner does.
class RegionDrawingMode : public MapMode
{
public:
    RegionDrawingMode(std::function<bool()> drawing, std::function<void(QPointF)> addCorner)
        : m_drawing(std::move(drawing)), m_addCorner(std::move(addCorner))
    {
    }

    bool isOn() const override { return m_drawing && m_drawing(); }
    bool press(Qt::MouseButton, Qt::KeyboardModifiers, QPointF map) override
    {
        if (!isOn())
            return false;
        m_addCorner(map);
        return true;
    }

private:
    std::function<bool()> m_drawing;
    std::function<void(QPointF)> m_addCorner;
};

} // namespace moravel
