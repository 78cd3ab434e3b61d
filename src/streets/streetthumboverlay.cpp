// SPDX-License-Identifier: GPL-3.0-or-later
#include "streetthumboverlay.h"

#include <QPainter>

#include <cmath>

namespace moravel {

namespace {

// Keeps six numbered pictures, each with a place and a visible flag, and turns a left click on one
// into a callback with its number. Hiding only drops the flags, so a loaded picture can be shown
// again without reading its file. Painting runs up through the numbers and hit testing down, so
// the picture drawn on top also takes the press. Press and release share the remembered number,
// which hideAll clears as well.
QPoint wholePixel(QPointF p)
{
    return QPoint(int(std::lround(p.x())), int(std::lround(p.y())));
}

} // namespace

StreetThumbOverlay::StreetThumbOverlay(std::function<void(int)> clicked) : m_clicked(std::move(clicked)) {}

bool StreetThumbOverlay::load(int i, const QString &file)
{
    if (i < 1 || i > Count)
        return false;
    QImage picture(file);
    if (picture.isNull())
        return false;
    m_thumbs[i - 1].picture = std::move(picture);
    return true;
}

QSize StreetThumbOverlay::pictureSize(int i) const
{
    return i >= 1 && i <= Count ? m_thumbs[i - 1].picture.size() : QSize();
}

void StreetThumbOverlay::showAt(int i, QPointF topLeft)
{
    if (i < 1 || i > Count)
        return;
    m_thumbs[i - 1].topLeft = wholePixel(topLeft);
    m_thumbs[i - 1].shown = true;
}

void StreetThumbOverlay::hideAll()
{
    for (Thumb &t : m_thumbs)
        t.shown = false;
    m_pressed = 0;
}

bool StreetThumbOverlay::isShown(int i) const
{
    return i >= 1 && i <= Count && m_thumbs[i - 1].shown;
}

QRect StreetThumbOverlay::rect(int i) const
{
    if (i < 1 || i > Count)
        return QRect();
    // Without a loaded picture the rectangle is empty, so the element can't be hit even when
    // shown.
    const Thumb &t = m_thumbs[i - 1];
    return QRect(t.topLeft, t.picture.size());
}

int StreetThumbOverlay::thumbAt(QPointF map) const
{
    // Rounding down, not toward zero: -0.5 becomes -1 and misses a thumbnail that starts at 0.
    const QPoint p(int(std::floor(map.x())), int(std::floor(map.y())));
    for (int i = Count; i >= 1; --i)
        if (m_thumbs[i - 1].shown && rect(i).contains(p))
            return i;
    return 0;
}

void StreetThumbOverlay::paint(QPainter &painter, const QRectF &mapRect, QPoint offset)
{
    for (int i = 1; i <= Count; ++i) {
        const Thumb &t = m_thumbs[i - 1];
        if (t.shown && !t.picture.isNull() && mapRect.intersects(rect(i)))
            painter.drawImage(t.topLeft + offset, t.picture);
    }
}

bool StreetThumbOverlay::press(Qt::MouseButton, Qt::KeyboardModifiers, QPointF map)
{
    m_pressed = thumbAt(map);
    return m_pressed != 0;
}

void StreetThumbOverlay::release(Qt::MouseButton button, QPointF map)
{
    // A click: the left button let go over the thumbnail it went down on.
    const int pressed = m_pressed;
    // Cleared for every button and before the callback, which may then change the overlay freely.
    m_pressed = 0;
    if (button == Qt::LeftButton && pressed != 0 && thumbAt(map) == pressed && m_clicked)
        m_clicked(pressed);
}

} // namespace moravel
