// SPDX-License-Identifier: GPL-3.0-or-later
#include "streetlineoverlay.h"

#include "mapview/rasterop.h"

#include <QPainter>

namespace moravel {

// Stores the connector lines by slot and paints the shown ones; slots outside 1 to 6 are ignored.
// Asking for a repaint after show or hideAll is left to the caller.
void StreetLineOverlay::show(int i, QLineF line)
{
    if (i < 1 || i > Count)
        return;
    m_lines[i - 1] = line;
    m_shown[i - 1] = true;
}

void StreetLineOverlay::hideAll()
{
    m_shown.fill(false);
}

void StreetLineOverlay::paint(QPainter &painter, const QRectF &mapRect, QPoint offset)
{
    painter.save();
    RasterOp::apply(painter, RasterOp::Copy);
    painter.setPen(QPen(colour(), Width, Qt::SolidLine, Qt::FlatCap));
    const QRectF area = mapRect.adjusted(-Width, -Width, Width, Width);
    for (int i = 0; i < Count; ++i) {
        const QLineF &l = m_lines[i];
        // A level line has a rectangle of height 0, which intersects nothing; widened by 1 on each
        // side it is 2 high and can be found.
        if (m_shown[i] && area.intersects(QRectF(l.p1(), l.p2()).normalized().adjusted(-1, -1, 1, 1)))
            painter.drawLine(l.translated(offset));
    }
    painter.restore();
}

} // namespace moravel
