// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointF>

namespace moravel {

// The blinking arrow that points at a place: where it stands and whether it
// shows, advanced by the half-second ticks of the view's timer. Between
// blinks the arrow is hidden.
class Blinker
{
public:
    // Puts the arrow's bottom centre 8 pixels above (x, y) for an arrow of
    // the given size and lets it blink for `ticks` ticks. A blink already
    // running moves and keeps its count.
    void Blink(double x, double y, int ticks, double arrowWidth, double arrowHeight);
    // One timer tick; returns whether the timer should keep running.
    bool tick();

    bool running() const { return m_running; }
    bool shown() const { return m_shown; }
    QPointF topLeft() const { return m_topLeft; }
    int count() const { return m_count; }

private:
    QPointF m_topLeft;
    int m_ticks = 0;
    int m_count = 0;
    bool m_shown = false;
    bool m_running = false;
};

} // namespace moravel
