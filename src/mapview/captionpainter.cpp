// SPDX-License-Identifier: GPL-3.0-or-later
#include "captionpainter.h"

#include "iconlayer.h"
#include "mapcanvas.h"
#include "vectortext.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace moravel {

namespace {

constexpr int kBand = 64;  // rows written together
constexpr qsizetype kOneGo = 16 << 20;  // bytes of an image written without bands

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

void CaptionPainter::drawCaption(QImage &canvas, const Placed &c, QPoint origin, int rowFrom, int rowTo)
{
    const int w = canvas.width();
    uchar *bits = canvas.bits();
    const qsizetype stride = canvas.bytesPerLine();
    auto row = [&](int y) { return reinterpret_cast<QRgb *>(bits + y * stride); };
    const int cx = c.x - origin.x(), cy = c.y - origin.y();

    // The opaque box behind " title ".
    const QRgb box = MapCanvas::canvasColour().rgb();
    const int x0 = qMax(0, cx), x1 = qMin(w, cx + c.width);
    const int y0 = qMax(rowFrom, cy), y1 = qMin(rowTo, cy + m_height);
    for (int y = y0; y < y1 && x0 < x1; ++y)
        std::fill(row(y) + x0, row(y) + x1, box);

    // The letters, black.
    const QRgb ink = qRgb(0, 0, 0);
    const int baseline = cy + m_ascent;
    // The pen stays on the map, so that any part of it gets the same pixels.
    qreal pen = c.pen;
    m_glyphs.forEach(c.title, [&](const GlyphSpans::Glyph &g) {
        // Hard-edged glyphs sit on the whole pixel at or left of the pen,
        // as the painter places them.
        const int at = int(std::floor(pen)) - origin.x();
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

QList<CaptionPainter::Placed> CaptionPainter::layout(IconLayer &icons)
{
    QList<Placed> captions;
    captions.reserve(icons.upper());
    // The visible icons in order, as visibleIcons() gives them.
    for (int n = 1; n <= icons.upper(); ++n) {
        const MapIcon &icon = icons.icon(n);
        if (!icon.exists || !icon.visible)
            continue;
        qreal advance = icon.captionAdvance;
        if (advance < 0) {
            advance = textAdvance(icon.tooltip);
            icons.setCaptionAdvance(n, advance);
        }
        const int width = qRound(advance);
        // Under the icon as it is shown, centred by the title alone, then
        // printed with a blank either side.
        const QRect shown = icon.shownRect();
        const int x = int(std::lround(shown.left() + shown.width() / 2.0 - width / 2.0));
        captions.append(Placed{x, shown.top() + shown.height() + 5, qRound(m_blank + advance + m_blank), x + m_blank,
                               icon.tooltip});
    }
    return captions;
}

void CaptionPainter::DrawCaptions(QImage &canvas, IconLayer &icons, QPoint origin)
{
    drawLayout(canvas, layout(icons), origin);
}

void CaptionPainter::drawLayout(QImage &canvas, const QList<Placed> &all, QPoint origin)
{
    if (canvas.depth() != 32 || canvas.isNull())
        return;
    const int h = canvas.height(), w = canvas.width();
    // A part of the map the size of a screen is written in one go: going
    // over its captions band by band would only go over them again.
    const int band = qsizetype(h) * canvas.bytesPerLine() <= kOneGo ? qMax(h, 1) : kBand;
    const int bands = (h + band - 1) / band;
    const int height = m_height;
    QList<int> captions;
    QList<QList<int>> inBand(bands);
    for (int i = 0; i < all.size(); ++i) {
        const Placed &c = all.at(i);
        // Letters may reach a little beyond the box.
        const int x = c.x - origin.x(), y = c.y - origin.y();
        if (x - height >= w || x + c.width + height <= 0 || y - height >= h || y + 2 * height <= 0)
            continue;
        // Letters may reach a little beyond the box; a margin of the font's
        // height keeps them in the bands that cover them.
        const int first = qMax(0, (y - height) / band), last = qMin(bands - 1, (y + 2 * height) / band);
        for (int b = first; b <= last; ++b)
            inBand[b].append(i);
    }
    for (int b = 0; b < bands; ++b)
        for (int i : inBand.at(b))
            drawCaption(canvas, all.at(i), origin, b * band, qMin(h, (b + 1) * band));
}

void CaptionPainter::drawLayout(QPainter &painter, const QList<Placed> &all, const QRect &mapRect)
{
    QFont font = captionFont();
    font.setStyleStrategy(QFont::PreferDefault);  // hard edges are for the canvas's pixels
    // The boxes as one path, the titles as one run over them: every title
    // stays readable where boxes overlap, and the page gets two figures
    // instead of two for each caption.
    QPainterPath boxes;
    VectorText text(painter, font);
    for (const Placed &c : all) {
        if (!area(c).intersects(mapRect))
            continue;
        boxes.addRect(c.x, c.y, c.width, m_height);
        text.add(QPointF(c.pen, c.y + m_ascent), c.title);
    }
    boxes.setFillRule(Qt::WindingFill);
    painter.fillPath(boxes, MapCanvas::canvasColour());
    text.flush();
}

} // namespace moravel
