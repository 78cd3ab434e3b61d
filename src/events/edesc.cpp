// SPDX-License-Identifier: GPL-3.0-or-later
// EDesc: the labels of announced events, drawn on the map beside their places.
#include "edesc.h"

#include "announcedevents.h"

#include <QFont>
#include <QGuiApplication>
#include <QPainter>

namespace moravel {

void EDesc::paint(QPainter &painter, const QRectF &mapRect, QPoint offset)
{
    bool saved = false;
    for (const AnnouncedEvents::Entry &e : m_events.entries()) {
        if (!e.labelShown || !mapRect.intersects(QRectF(e.labelRect)))
            continue;
        // The painter is set up at the first visible label, so a paint without labels leaves its
        // state alone.
        if (!saved) {
            painter.save();
            painter.setRenderHint(QPainter::Antialiasing, false);
            QFont font = QGuiApplication::font();
            // At most 8 points: 10 becomes 8, 7 stays 7, and a font sized in pixels, which reports
            // -1, gets 8.
            font.setPointSizeF(qMin<qreal>(font.pointSizeF() > 0 ? font.pointSizeF() : 8, 8));
            painter.setFont(font);
            painter.setPen(Qt::black);
            saved = true;
        }
        const QRect box = e.labelRect.translated(offset);
        painter.fillRect(box, background());
        // A long title is cut at the label's edge.
        painter.save();
        painter.setClipRect(box, Qt::IntersectClip);
        painter.drawText(box.adjusted(2, 1, -2, -1), Qt::AlignLeft | Qt::AlignTop, e.labelText);
        painter.restore();
    }
    if (saved)
        painter.restore();
}

} // namespace moravel
