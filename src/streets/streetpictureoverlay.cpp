// SPDX-License-Identifier: GPL-3.0-or-later
#include "streetpictureoverlay.h"

#include <QPainter>

#include <cmath>

namespace moravel {

// Keeps one picture with its top left map position and a shown flag; painting and hit testing both
// depend on the flag, while loading and placing are separate steps, so load() alone does not bring
// up a hidden picture.
StreetPictureOverlay::StreetPictureOverlay(std::function<void(Qt::MouseButton, QPointF)> pressed)
    : m_pressed(std::move(pressed))
{
}

bool StreetPictureOverlay::load(const QString &file)
{
    QImage picture(file);
    if (picture.isNull())
        return false;
    m_picture = std::move(picture);
    return true;
}

void StreetPictureOverlay::showAt(QPoint topLeft)
{
    m_topLeft = topLeft;
    m_shown = true;
}

void StreetPictureOverlay::hide()
{
    m_shown = false;
}

void StreetPictureOverlay::paint(QPainter &painter, const QRectF &mapRect, QPoint offset)
{
    if (m_shown && !m_picture.isNull() && mapRect.intersects(rect()))
        painter.drawImage(m_topLeft + offset, m_picture);
}

bool StreetPictureOverlay::contains(QPointF map) const
{
    // Floor, not a plain cast: -0.5 must fall in pixel -1, while a cast gives 0 and would hit a
    // picture starting at 0.
    return m_shown && rect().contains(QPoint(int(std::floor(map.x())), int(std::floor(map.y()))));
}

bool StreetPictureOverlay::press(Qt::MouseButton button, Qt::KeyboardModifiers, QPointF map)
{
    if (m_pressed)
        m_pressed(button, map);
    return true;
}

} // namespace moravel
