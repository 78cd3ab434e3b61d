#include "regiontitlepainter.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <cmath>

namespace moravel {

RegionTitlePainter::RegionTitlePainter() : m_font(titleFont()), m_metrics(m_font)
{
    const QFontMetrics whole(m_font);
    m_height = whole.height();
    m_ascent = whole.ascent();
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

const RegionTitlePainter::Glyph &RegionTitlePainter::glyph(char32_t c)
{
    if (c < m_fast.size() && m_fast[c])
        return *m_fast[c];
    const auto it = m_glyphs.find(c);
    return it != m_glyphs.end() ? it->second : makeGlyph(c);
}

template <typename F>
void RegionTitlePainter::forEachGlyph(const QString &text, F each)
{
    const QChar *p = text.constData(), *end = p + text.size();
    while (p < end) {
        char32_t c = p->unicode();
        if (p->isHighSurrogate() && p + 1 < end && p[1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(p[0], p[1]);
            ++p;
        }
        ++p;
        each(glyph(c));
    }
}

const RegionTitlePainter::Glyph &RegionTitlePainter::makeGlyph(char32_t c)
{
    const QString text = QString::fromUcs4(&c, 1);
    Glyph g;
    g.advance = m_metrics.horizontalAdvance(text);
    const QRect bounds = QFontMetrics(m_font).boundingRect(text);
    constexpr int pad = 3;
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
    if (c < m_fast.size())
        m_fast[c] = &stored;
    return stored;
}

qreal RegionTitlePainter::textAdvance(const QString &text)
{
    qreal width = 0;
    forEachGlyph(text, [&](const Glyph &g) { width += g.advance; });
    return width;
}

void RegionTitlePainter::drawTitle(QImage &canvas, qint64 left, qint64 top, const QString &title, QRgb colour)
{
    if (canvas.isNull() || canvas.depth() != 32)
        return;
    const qint64 w = canvas.width(), h = canvas.height();
    const qint64 baseline = top + m_ascent;
    // Letters reach a little beyond the line; a title far off the canvas is
    // passed over without laying it out.
    if (baseline + m_height < 0 || baseline - 2 * m_height >= h || left >= w)
        return;
    uchar *bits = canvas.bits();
    const qsizetype stride = canvas.bytesPerLine();
    const QRgb ink = colour | 0xff000000;
    qreal pen = 0;
    forEachGlyph(title, [&](const Glyph &g) {
        // Hard-edged glyphs sit on the whole pixel at or left of the pen, as
        // the painter places them.
        const qint64 at = left + qint64(std::floor(pen));
        pen += g.advance;
        if (at >= w || g.ink.isEmpty())
            return;
        for (const Span &s : g.ink) {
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
