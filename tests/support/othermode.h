// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Another subsystem's drawing mode (a street, route or region being drawn):
// on or off as the test sets it, it takes every press while on.
#include "mapview/mapmode.h"

namespace moravel::test {

struct OtherMode : MapMode
{
    bool on = false;
    int presses = 0;
    bool isOn() const override { return on; }
    bool press(Qt::MouseButton, Qt::KeyboardModifiers, QPointF) override
    {
        ++presses;
        return true;
    }
};

} // namespace moravel::test
