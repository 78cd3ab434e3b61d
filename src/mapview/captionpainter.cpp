#include "captionpainter.h"

#include "iconlayer.h"
#include "mapcanvas.h"

#include <QImage>
#include <QPainter>

#include <cmath>

namespace moravel {

namespace {

constexpr int kBand = 64;  // rows written together

} // namespace

CaptionPainter::CaptionPainter() : m_glyphs(captionFont())
{
    m_height = m_glyphs.height();
    m_ascent = m_glyphs.ascent();
    m_blank = m_glyphs.glyph(U' ').advance;
}

QFont CaptionPainter::captionFont()
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(12);  // 9 point on a 96-dpi canvas
    font.setBold(false);
    font.setItalic(false);
    // Exact pixels need hard-edged glyphs; captions are laid out glyph by
    // glyph, so no kerning either.
    font.setStyleStrategy(QFont::NoAntialias);
    font.setKerning(false);
    return font;
}

qreal CaptionPainter::textAdvance(const QString &text)
{
    return m_glyphs.textAdvance(text);
}

void CaptionPainter::drawCaption(QImage &canvas, const Caption &c, const QString &title, int rowFrom, int rowTo)
{
    const int w = canvas.width();
    uchar *bits = canvas.bits();
    const qsizetype stride = canvas.bytesPerLine();
    auto row = [&](int y) { return reinterpret_cast<QRgb *>(bits + y * stride); };

    // The opaque box behind " title ".
    const QRgb box = MapCanvas::canvasColour().rgb();
    const int x0 = qMax(0, c.x), x1 = qMin(w, c.x + c.width);
    const int y0 = qMax(rowFrom, c.y), y1 = qMin(rowTo, c.y + m_height);
    for (int y = y0; y < y1 && x0 < x1; ++y)
        std::fill(row(y) + x0, row(y) + x1, box);

    // The letters, black.
    const QRgb ink = qRgb(0, 0, 0);
    const int baseline = c.y + m_ascent;
    qreal pen = c.pen;
    m_glyphs.forEach(title, [&](const GlyphSpans::Glyph &g) {
        // Hard-edged glyphs sit on the whole pixel at or left of the pen,
        // as the painter places them.
        const int at = int(std::floor(pen)) - c.originX;
        for (const GlyphSpans::Span &s : g.ink) {
            const int y = baseline + s.dy;
            if (y < rowFrom || y >= rowTo)
                continue;
            const int a = qMax(0, at + s.x0), b = qMin(w, at + s.x1);
            if (a < b)
                std::fill(row(y) + a, row(y) + b, ink);
        }
        pen += g.advance;
    });
}

CaptionPainter::Caption CaptionPainter::place(IconLayer &icons, int n, QPoint origin)
{
    const MapIcon &icon = icons.icon(n);
    qreal advance = icon.captionAdvance;
    if (advance < 0) {
        advance = textAdvance(icon.tooltip);
        icons.setCaptionAdvance(n, advance);
    }
    const int width = qRound(advance);
    // Under the icon as it is shown, centred by the title alone, then
    // printed with a blank either side. Placed on the map and only then
    // moved to the target, so that any part of the map gets the same pixels.
    const QRect shown = icon.shownRect();
    const int x = int(std::lround(shown.left() + shown.width() / 2.0 - width / 2.0));
    return Caption{x - origin.x(), shown.top() + shown.height() + 5 - origin.y(), qRound(m_blank + advance + m_blank),
                   n, x + m_blank, origin.x()};
}

QList<QRect> CaptionPainter::captionAreas(IconLayer &icons)
{
    QList<QRect> areas;
    for (int n : icons.visibleIcons()) {
        const Caption c = place(icons, n, QPoint());
        // The same margin as the bands below use.
        areas.append(QRect(c.x, c.y, c.width, m_height).adjusted(-m_height, -m_height, m_height, m_height));
    }
    return areas;
}

void CaptionPainter::DrawCaptions(QImage &canvas, IconLayer &icons, QPoint origin)
{
    if (canvas.depth() != 32 || canvas.isNull())
        return;
    const int h = canvas.height(), w = canvas.width();
    const int bands = (h + kBand - 1) / kBand;
    const int height = m_height;
    QList<Caption> captions;
    QList<QList<int>> inBand(bands);
    for (int n : icons.visibleIcons()) {
        const Caption c = place(icons, n, origin);
        if (c.x >= w || c.x + c.width <= 0 || c.y >= h || c.y + height <= 0)
            continue;
        // Letters may reach a little beyond the box; a margin of the font's
        // height keeps them in the bands that cover them.
        const int first = qMax(0, (c.y - height) / kBand), last = qMin(bands - 1, (c.y + 2 * height) / kBand);
        for (int b = first; b <= last; ++b)
            inBand[b].append(int(captions.size()));
        captions.append(c);
    }
    for (int b = 0; b < bands; ++b)
        for (int i : inBand.at(b))
            drawCaption(canvas, captions.at(i), icons.icon(captions.at(i).n).tooltip, b * kBand,
                        qMin(h, (b + 1) * kBand));
}

} // namespace moravel
