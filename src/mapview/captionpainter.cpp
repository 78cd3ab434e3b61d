#include "captionpainter.h"

#include "iconlayer.h"
#include "mapcanvas.h"
#include "rasterop.h"

#include <QImage>
#include <QPainter>

#include <cmath>

namespace moravel {

CaptionPainter::CaptionPainter() : m_font(captionFont()), m_metrics(m_font)
{
}

QFont CaptionPainter::captionFont()
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(12);  // 9 point on a 96-dpi canvas
    font.setBold(false);
    font.setItalic(false);
    // Raster operations and exact pixels need hard-edged glyphs.
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

void CaptionPainter::DrawCaptions(QImage &canvas, IconLayer &icons)
{
    QPainter p(&canvas);
    RasterOp::apply(p, RasterOp::Copy);
    p.setFont(m_font);
    p.setPen(Qt::black);
    const QColor box = MapCanvas::canvasColour();
    const QRect bounds = canvas.rect();
    const int height = m_metrics.height(), ascent = m_metrics.ascent();
    const int blank = m_metrics.horizontalAdvance(QLatin1Char(' '));
    for (int n : icons.visibleIcons()) {
        const MapIcon &icon = icons.icon(n);
        int width = icon.captionWidth;
        if (width < 0) {
            width = m_metrics.horizontalAdvance(icon.tooltip);
            icons.setCaptionWidth(n, width);
        }
        // Centred by the title alone, then printed with a blank either side.
        const int x = int(std::lround(icon.rect.left() + icon.rect.width() / 2 - width / 2.0));
        const int y = int(std::lround(icon.rect.top() + icon.rect.height() + 5));
        const QRect area(x, y, width + 2 * blank, height);
        if (!area.intersects(bounds))
            continue;
        p.fillRect(area, box);
        p.drawText(x + blank, y + ascent, icon.tooltip);
    }
}

} // namespace moravel
