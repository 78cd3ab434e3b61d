// SPDX-License-Identifier: GPL-3.0-or-later
#include "distancepainter.h"

#include "mapview/captionpainter.h"
#include "mapview/rasterop.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

namespace moravel {

QFont DistancePainter::font()
{
    // The canvas keeps the face the captions print with; the count only
    // makes it larger.
    QFont f = CaptionPainter::captionFont();
    f.setPixelSize(16);  // 12 point on a 96-dpi canvas
    return f;
}

void DistancePainter::draw(QImage &canvas, QPointF first, QPointF second, const QString &text)
{
    QPainter p(&canvas);
    RasterOp::apply(p, RasterOp::Copy);
    const QFont f = font();
    p.setFont(f);
    const qreal ascent = QFontMetricsF(f).ascent();
    QPen pen(colour(), LineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    p.setPen(pen);
    p.drawText(QPointF(first.x(), first.y() + ascent), text);
    p.drawLine(first, second);
    p.drawText(QPointF(second.x(), second.y() + ascent), text);
}

} // namespace moravel
