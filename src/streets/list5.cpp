// SPDX-License-Identifier: GPL-3.0-or-later
// List5: the one-item "Delete" pop-up of a dot marker, drawn on the map, not a window.
#include "list5.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

namespace moravel {

List5::List5(QObject *parent) : QObject(parent)
{
    const QFontMetrics metrics(QGuiApplication::font());
    // The 12 pixels of extra width are the 6 on either side that paint() leaves free of text.
    m_size = QSize(qMax(60, metrics.horizontalAdvance(itemText()) + 12), metrics.height() + 6);
}

void List5::showAt(QPoint topLeft)
{
    m_topLeft = topLeft;
    m_shown = true;
    // A press from before the item was shown or moved must not choose it on release.
    m_pressed = false;
}

void List5::hide()
{
    m_shown = false;
    m_pressed = false;
}

void List5::paint(QPainter &painter, const QRectF &mapRect, QPoint offset)
{
    if (!m_shown || !mapRect.intersects(QRectF(rect())))
        return;
    const QRect box = rect().translated(offset);
    const QPalette palette = QGuiApplication::palette();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(box, palette.color(QPalette::Base));
    painter.setPen(palette.color(QPalette::Mid));
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    painter.setPen(palette.color(QPalette::Text));
    painter.setFont(QGuiApplication::font());
    painter.drawText(box.adjusted(6, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft, itemText());
    painter.restore();
}

bool List5::contains(QPointF map) const
{
    return m_shown && QRectF(rect()).contains(map);
}

// Any button lands on the item; only the left one chooses it.
bool List5::press(Qt::MouseButton button, Qt::KeyboardModifiers, QPointF map)
{
    if (!contains(map))
        return false;
    // Another button is taken too, and it cancels a left press already under way.
    m_pressed = button == Qt::LeftButton;
    return true;
}

void List5::release(Qt::MouseButton button, QPointF map)
{
    // Worked out before the press is cleared; the press is cleared before the signal, so a slot
    // may hide or show the item again.
    const bool clicked = m_pressed && button == Qt::LeftButton && contains(map);
    m_pressed = false;
    if (clicked)
        emit activated();
}

void List5::doubleClick(Qt::MouseButton, Qt::KeyboardModifiers, QPointF)
{
    // The first click already chose the item.
}

} // namespace moravel
