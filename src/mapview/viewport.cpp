// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewport.h"

#include "zoomsteps.h"

#include <algorithm>
#include <cmath>

namespace moravel {

// Keeps the canvas's position and zoom, and converts points and rectangles between viewport and
// map pixels. Both directions go through offset(), so they share one whole-pixel origin. Zooming
// about an anchor, centring and scrolling end in CorrectPicturePosition(); setCanvasPosition(),
// setZoomFactor() and followPointer() do not, so a caller that needs the canvas clamped after them
// must call it.
void Viewport::setCanvasPosition(double left, double top)
{
    m_left = left;
    m_top = top;
}

QPoint Viewport::offset() const
{
    // Floor, not a plain cast, which would round negative positions towards zero: -0.5 gives -1
    // here.
    return QPoint(int(std::floor(m_left)), int(std::floor(m_top)));
}

QPointF Viewport::toMap(QPoint viewportPos) const
{
    return toMap(QPointF(viewportPos));
}

QPointF Viewport::toMap(QPointF viewportPos) const
{
    const QPointF shifted = viewportPos - QPointF(offset());
    if (m_zoom == 1.0)
        return shifted;
    return shifted / m_zoom;
}

QPointF Viewport::toViewport(QPointF map) const
{
    if (m_zoom == 1.0)
        return map + QPointF(offset());
    return map * m_zoom + QPointF(offset());
}

QRect Viewport::toViewport(const QRectF &map) const
{
    const QPointF a = toViewport(map.topLeft());
    const QPointF b = toViewport(map.bottomRight());
    const QPoint from(int(std::floor(a.x())), int(std::floor(a.y())));
    const QPoint to(int(std::ceil(b.x())), int(std::ceil(b.y())));
    return QRect(from, QSize(to.x() - from.x(), to.y() - from.y()));
}

QRectF Viewport::toMap(const QRect &r) const
{
    // QRect::bottomRight() lies one pixel inside the edge, so the far corner is made from the
    // size: a 100-pixel rectangle at 0 ends at 100, not 99.
    return QRectF(toMap(QPointF(r.topLeft())), toMap(QPointF(r.topLeft() + QPoint(r.width(), r.height()))));
}

QSizeF Viewport::shownCanvasSize() const
{
    return QSizeF(m_canvas) * m_zoom;
}

void Viewport::setZoom(double zoom, QPointF anchor)
{
    zoom = ZoomSteps::bounded(zoom);
    if (zoom == m_zoom)
        return;
    // Taken before m_zoom changes, since toMap() divides by it. With left 0, going from 1 to 2
    // about x = 100 gives map point 100 and left 100 - 200 = -100.
    const QPointF map = toMap(anchor);
    m_zoom = zoom;
    // Whole viewport pixels, so that the canvas's pixels land on the same
    // screen pixels whichever way the view got here.
    m_left = std::nearbyint(anchor.x() - map.x() * zoom);
    m_top = std::nearbyint(anchor.y() - map.y() * zoom);
    CorrectPicturePosition();
}

void Viewport::setZoom(double zoom)
{
    setZoom(zoom, QPointF(m_viewport.width() / 2.0, m_viewport.height() / 2.0));
}

void Viewport::setZoomFactor(double zoom)
{
    m_zoom = ZoomSteps::bounded(zoom);
}

double Viewport::fitZoom() const
{
    if (m_canvas.isEmpty() || m_viewport.isEmpty())
        return 1.0;
    // The smaller ratio fits both sides: 551 x 240 in 1102 x 960 gives 2, not 4.
    return ZoomSteps::bounded(std::min(double(m_viewport.width()) / m_canvas.width(),
                                       double(m_viewport.height()) / m_canvas.height()));
}

void Viewport::Enlarge(double x, double y)
{
    m_left = m_viewport.width() / 2.0 - x * m_zoom;
    m_top = m_viewport.height() / 2.0 - y * m_zoom;
    CorrectPicturePosition();
}

void Viewport::CorrectPicturePosition()
{
    if (m_zoom != 1.0) {
        // Zoomed, a map smaller than the viewport is centred in it.
        const QSizeF shown = shownCanvasSize();
        // Equal sizes take the first branch, so the lower bound given to std::clamp is below 0:
        // 1000 shown pixels in 800 allow -200 to 0.
        auto clamp = [](double &edge, double shownSize, int viewportSize) {
            if (shownSize <= viewportSize)
                edge = std::floor((viewportSize - shownSize) / 2);
            else
                edge = std::clamp(edge, viewportSize - shownSize, 0.0);
        };
        clamp(m_left, shown.width(), m_viewport.width());
        clamp(m_top, shown.height(), m_viewport.height());
        return;
    }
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

void Viewport::followPointer(QPointF map)
{
    // `map` is the point under the pointer at the current position. With reference 50, pointer
    // over 60 and zoom 2, left grows by 20 and 50 is under the pointer again.
    m_left -= std::nearbyint((m_ref.x() - map.x()) * m_zoom);
    m_top -= std::nearbyint((m_ref.y() - map.y()) * m_zoom);
}

void Viewport::scrollStep(Step step)
{
    // 5 map pixels at zoom 2, so the reference point keeps its viewport position unless clamping
    // steps in.
    const double mapStep = 10 / m_zoom;
    switch (step) {
    case Step::Left:
        m_left += 10;
        m_ref.rx() -= mapStep;
        break;
    case Step::Up:
        m_top += 10;
        m_ref.ry() -= mapStep;
        break;
    case Step::Right:
        m_left -= 10;
        m_ref.rx() += mapStep;
        break;
    case Step::Down:
        m_top -= 10;
        m_ref.ry() += mapStep;
        break;
    }
    CorrectPicturePosition();
}

void Viewport::scrollBy(QPointF delta)
{
    m_left += delta.x();
    m_top += delta.y();
    CorrectPicturePosition();
}

} // namespace moravel
