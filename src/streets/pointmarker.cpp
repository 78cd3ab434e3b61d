// SPDX-License-Identifier: GPL-3.0-or-later
#include "pointmarker.h"

#include <QPainter>

#include <cmath>

namespace moravel {

// Keeps a picture at a whole-pixel map position, draws it there and hides it on a left click.
// showAt and hide change the state first and run the callback after it, so the callback already
// sees the new state.
PointMarker::PointMarker(const QString &picturePath, std::function<void()> changed)
    : m_picture(picturePath), m_changed(std::move(changed))
{
    if (!m_picture.isNull() && m_picture.size() != QSize(Size, Size))
        m_picture = m_picture.scaled(Size, Size);
}

void PointMarker::showAt(QPointF point)
{
    m_rect.moveTopLeft(QPoint(int(std::lround(point.x())), int(std::lround(point.y()))));
    m_shown = true;
    if (m_changed)
        m_changed();
}

void PointMarker::hide()
{
    // Hiding a hidden marker does not run the callback.
    if (!m_shown)
        return;
    m_shown = false;
    if (m_changed)
        m_changed();
}

void PointMarker::paint(QPainter &painter, const QRectF &mapRect, QPoint offset)
{
    if (m_shown && !m_picture.isNull() && mapRect.intersects(m_rect))
        painter.drawImage(m_rect.topLeft() + offset, m_picture);
}

bool PointMarker::contains(QPointF map) const
{
    // floor gives the pixel the point lies in: with the left edge at 10, x = 41.9 is pixel 41 and
    // inside, 42.0 is outside.
    return m_shown && m_rect.contains(QPoint(int(std::floor(map.x())), int(std::floor(map.y()))));
}

bool PointMarker::press(Qt::MouseButton, Qt::KeyboardModifiers, QPointF)
{
    return true;  // the marker's, not the map's; the click comes with the release
}

void PointMarker::release(Qt::MouseButton button, QPointF map)
{
    if (button == Qt::LeftButton && contains(map))
        hide();
}

} // namespace moravel
