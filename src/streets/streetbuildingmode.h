// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "streetbuilder.h"

#include "mapview/mapmode.h"

#include <functional>

namespace moravel {

// Street building on the map: while a street is being built, every press
// without Shift, Ctrl or Alt enters a dot.
class StreetBuildingMode : public MapMode
{
public:
    using Click = std::function<void(double x, double y)>;

    StreetBuildingMode(const StreetBuilder &builder, Click click) : m_builder(builder), m_click(std::move(click)) {}

    bool isOn() const override { return m_builder.isBuilding(); }
    bool press(Qt::MouseButton, Qt::KeyboardModifiers, QPointF map) override
    {
        m_click(map.x(), map.y());
        return true;  // any button
    }

private:
    const StreetBuilder &m_builder;
    Click m_click;
};

} // namespace moravel
