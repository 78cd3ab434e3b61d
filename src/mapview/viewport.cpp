/*
 * Arithmetic for a canvas that slides behind a viewport. Everything rests on m_left and m_top, the
 * canvas corner in viewport coordinates, kept as doubles; the conversions both go through
 * offset(), so painting and pointer positions agree on the same whole pixel.
 */
#include "viewport.h"

#include <cmath>

namespace moravel {

void Viewport::setCanvasPosition(double left, double top)
{
    m_left = left;
    m_top = top;
}

QPoint Viewport::offset() const
{
    // floor, not a plain cast, which rounds towards zero: -0.5 becomes -1, not 0.
    return QPoint(int(std::floor(m_left)), int(std::floor(m_top)));
}

QPointF Viewport::toMap(QPoint viewportPos) const
{
    return QPointF(viewportPos - offset());
}

QPointF Viewport::toViewport(QPointF map) const
{
    return map + QPointF(offset());
}

void Viewport::Enlarge(double x, double y)
{
    m_left = m_viewport.width() / 2.0 - x;
    m_top = m_viewport.height() / 2.0 - y;
    CorrectPicturePosition();
}

// For a canvas 300 wide in a viewport of 400, left first becomes 100 and then 0.
void Viewport::CorrectPicturePosition()
{
    // The order matters: the last two tests win for a map smaller than the
    // viewport.
    if (m_left + m_canvas.width() < m_viewport.width())
        m_left = m_viewport.width() - m_canvas.width();
    if (m_top + m_canvas.height() < m_viewport.height())
        m_top = m_viewport.height() - m_canvas.height();
    if (m_left > 0)
        m_left = 0;
    if (m_top > 0)
        m_top = 0;
}

// With the reference at 100 and the pointer over 105, left grows by 5 and the pointer is over 100
// again.
void Viewport::followPointer(QPointF map)
{
    m_left -= std::nearbyint(m_ref.x() - map.x());
    m_top -= std::nearbyint(m_ref.y() - map.y());
}

void Viewport::scrollStep(Step step)
{
    switch (step) {
    case Step::Left:
        m_left += 10;
        m_ref.rx() -= 10;
        break;
    case Step::Up:
        m_top += 10;
        m_ref.ry() -= 10;
        break;
    case Step::Right:
        m_left -= 10;
        m_ref.rx() += 10;
        break;
    case Step::Down:
        m_top -= 10;
        m_ref.ry() += 10;
        break;
    }
    CorrectPicturePosition();
}

} // namespace moravel
