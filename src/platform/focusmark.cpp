// SPDX-License-Identifier: GPL-3.0-or-later
#include "focusmark.h"

#include <QEvent>
#include <QPainter>
#include <QPen>
#include <QWidget>

namespace moravel {

// Draws a ring over a control that has the focus, from an event filter that the constructor
// installs on it. eventFilter() asks for a repaint when the focus comes or goes, and on a paint
// event lets the control paint before it adds the ring.
FocusMark::FocusMark(QWidget &control, const QColor &colour) : QObject(&control), m_colour(colour)
{
    control.installEventFilter(this);
}

bool FocusMark::eventFilter(QObject *watched, QEvent *event)
{
    auto *control = qobject_cast<QWidget *>(watched);
    if (!control)
        return false;
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        control->update();
        return false;
    }
    if (event->type() != QEvent::Paint || m_painting)
        return false;
    // The control paints itself first; the ring goes over its edge.
    m_painting = true;
    // Calling event() directly bypasses the event filters. The cast is needed because QWidget
    // declares event() protected, while it is public in QObject.
    static_cast<QObject *>(control)->event(event);
    m_painting = false;
    if (control->hasFocus()) {
        QPainter painter(control);
        painter.setPen(QPen(m_colour, 2));
        painter.setBrush(Qt::NoBrush);
        // A pen 2 wide reaches 1 to each side of its path, so moving the path in by 1 keeps the
        // ring inside the control.
        painter.drawRect(QRectF(control->rect()).adjusted(1, 1, -1, -1));
    }
    // The event has been handled above; passing it on would paint the control again over the ring.
    return true;
}

} // namespace moravel
