// SPDX-License-Identifier: GPL-3.0-or-later
#include "regiontitlepainter.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <cmath>

namespace moravel {

RegionTitlePainter::RegionTitlePainter() : m_glyphs(titleFont())
{
}

QFont RegionTitlePainter::titleFont()
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(13);  // 10 point on a 96-dpi canvas
    font.setBold(true);
    // Raster canvases get exact pixels only from hard-edged glyphs; titles are
    // laid out glyph by glyph, so no kerning either.
    font.setStyleStrategy(QFont::NoAntialias);
    font.setKerning(false);
    return font;
}

qreal RegionTitlePainter::textAdvance(const QString &text)
{
    return m_glyphs.textAdvance(text);
}

void RegionTitlePainter::drawTitle(QImage &canvas, qint64 left, qint64 top, const QString &title, QRgb colour)
{
    if (canvas.isNull() || canvas.depth() != 32)
        return;
    const qint64 w = canvas.width(), h = canvas.height();
    const qint64 baseline = top + m_glyphs.ascent();
    const int height = m_glyphs.height();
    // Letters reach a little beyond the line; a title far off the canvas is
    // passed over without laying it out.
    if (baseline + height < 0 || baseline - 2 * height >= h || left >= w)
        return;
    uchar *bits = canvas.bits();
    const qsizetype stride = canvas.bytesPerLine();
    const QRgb ink = colour | 0xff000000;
    qreal pen = 0;
    m_glyphs.forEach(title, [&](const GlyphSpans::Glyph &g) {
        // Hard-edged glyphs sit on the whole pixel at or left of the pen, as
        // the painter places them.
        const qint64 at = left + qint64(std::floor(pen));
        pen += g.advance;
        if (at >= w || g.ink.isEmpty())
            return;
        for (const GlyphSpans::Span &s : g.ink) {
            const qint64 y = baseline + s.dy;
            if (y < 0 || y >= h)
                continue;
            const qint64 a = qMax<qint64>(0, at + s.x0), b = qMin<qint64>(w, at + s.x1);
            if (a >= b)
                continue;
            auto *row = reinterpret_cast<QRgb *>(bits + y * stride);
            std::fill(row + a, row + b, ink);
        }
    });
}

} // namespace moravel
