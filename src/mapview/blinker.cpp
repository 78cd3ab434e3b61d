// SPDX-License-Identifier: GPL-3.0-or-later
#include "blinker.h"

namespace moravel {

// Places and times the arrow: Blink() arms it, tick() toggles it m_ticks times, and the next call
// hides it, zeroes the count and returns false.
void Blinker::Blink(double x, double y, int ticks, double arrowWidth, double arrowHeight)
{
    m_topLeft = QPointF(x - arrowWidth / 2, y - arrowHeight - 8);
    m_ticks = ticks;
    m_running = true;
}

bool Blinker::tick()
{
    if (!m_running)
        return false;
    ++m_count;
    if (m_count > m_ticks) {
        m_count = 0;
        m_shown = false;
        m_running = false;
        return false;
    }
    m_shown = !m_shown;
    return true;
}

} // namespace moravel
