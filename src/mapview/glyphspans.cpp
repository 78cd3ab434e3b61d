// SPDX-License-Identifier: GPL-3.0-or-later
#include "glyphspans.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

namespace moravel {

// Draws each character once into a small image, keeps its dark pixels as horizontal runs, and
// serves later requests from memory. A lookup tries the small array, then the hash map, and only
// when both miss does makeGlyph draw. Advances come from fractional metrics, while height and
// ascent are whole pixels.
GlyphSpans::GlyphSpans(const QFont &font) : m_font(font), m_metrics(font)
{
    const QFontMetrics whole(m_font);
    m_height = whole.height();
    m_ascent = whole.ascent();
}

const GlyphSpans::Glyph &GlyphSpans::glyph(char32_t c)
{
    if (c < m_fast.size() && m_fast[c])
        return *m_fast[c];
    const auto it = m_glyphs.find(c);
    return it != m_glyphs.end() ? it->second : makeGlyph(c);
}

const GlyphSpans::Glyph &GlyphSpans::makeGlyph(char32_t c)
{
    const QString text = QString::fromUcs4(&c, 1);
    Glyph g;
    g.advance = m_metrics.horizontalAdvance(text);
    const QRect bounds = QFontMetrics(m_font).boundingRect(text);
    constexpr int pad = 3;
    // Puts the box's top left corner 3 pixels inside the image: with bounds.left() = -1 the pen
    // stands at x = 4.
    const QPoint pen(pad - bounds.left(), pad - bounds.top());
    QImage image(bounds.width() + 2 * pad, bounds.height() + 2 * pad, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        p.setFont(m_font);
        p.setPen(Qt::black);
        p.drawText(pen, text);
    }
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width();) {
            // Splitting at mid grey turns smoothed edges into hard ones.
            if (qGray(line[x]) >= 128) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < image.width() && qGray(line[x]) < 128)
                ++x;
            g.ink.append(Span{qint16(y - pen.y()), qint16(start - pen.x()), qint16(x - pen.x())});
        }
    }
    const Glyph &stored = m_glyphs.emplace(c, std::move(g)).first->second;
    // Characters from 0x500 up stay in the map alone.
    if (c < m_fast.size())
        m_fast[c] = &stored;
    return stored;
}

qreal GlyphSpans::textAdvance(const QString &text)
{
    qreal width = 0;
    forEach(text, [&](const Glyph &g) { width += g.advance; });
    return width;
}

} // namespace moravel
