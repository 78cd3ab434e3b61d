// SPDX-License-Identifier: GPL-3.0-or-later
#include "titleglyphs.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace moravel {

// Renders a character once per angle into a scratch image, reduces it to runs and partly covered
// pixels relative to its cell corner, and writes these straight into a target image. Drawing looks
// first in a pointer table for the angle, then in the map that owns the glyphs, and renders only
// when both miss. Font, ascent and reach are fixed here, so a cached glyph stays valid until the
// caches are cleared.
TitleGlyphs::TitleGlyphs(const QFont &font, Edges edges) : m_font(font), m_edges(edges), m_fast(360)
{
    // Laid out one by one; exact pixels need hard edges.
    m_font.setStyleStrategy(edges == Edges::Hard ? QFont::NoAntialias : QFont::PreferAntialias);
    m_font.setKerning(false);
    const QFontMetrics metrics(m_font);
    m_ascent = metrics.ascent();
    // The cell turned about its corner stays within its diagonal; italic
    // overhang and odd glyphs get a margin.
    m_reach = int(std::ceil(std::hypot(double(metrics.maxWidth()), double(metrics.height())))) + 4;
}

int TitleGlyphs::normalAngle(int angle)
{
    // The remainder keeps the sign, so one correction is enough: 190 becomes -170, -190 becomes
    // 170, and -180 becomes 180, which gives a half turn a single form.
    int a = angle % 360;
    if (a <= -180)
        a += 360;
    else if (a > 180)
        a -= 360;
    return a;
}

qreal TitleGlyphs::advance(QChar c)
{
    const auto it = m_advances.find(c.unicode());
    if (it != m_advances.end())
        return it->second;
    const qreal a = QFontMetricsF(m_font).horizontalAdvance(c);
    m_advances.emplace(c.unicode(), a);
    return a;
}

const TitleGlyphs::Glyph &TitleGlyphs::glyph(QChar c, int angle)
{
    const int a = normalAngle(angle);
    const char16_t u = c.unicode();
    // The normalised angle plus 179 runs from 0 to 359, one slot for each degree.
    FastTable *table = m_fast[a + 179].get();
    if (table && u < kFast && (*table)[u])
        return *(*table)[u];
    // The angle sits above the 16 bits of the character: A (65) upright has the key 179 * 65536 +
    // 65.
    const auto it = m_glyphs.find((quint64(quint32(a + 179)) << 16) | u);
    const Glyph &g = it != m_glyphs.end() ? it->second : makeGlyph(c, a);
    if (u < kFast) {
        if (!table) {
            // A table is made only once its angle is used; characters from kFast up go through the
            // map each time.
            m_fast[a + 179] = std::make_unique<FastTable>();
            table = m_fast[a + 179].get();
            table->fill(nullptr);
        }
        (*table)[u] = &g;
    }
    return g;
}

const TitleGlyphs::Glyph &TitleGlyphs::makeGlyph(QChar c, int angle)
{
    Glyph g;
    // A space matches neither branch and is stored as an empty glyph, which draw skips.
    if (!c.isSpace() && m_edges == Edges::Smooth) {
        // Coverage as the alpha of black text on a transparent cell.
        const int side = 2 * m_reach + 1;
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            // The inner block ends the painter before the pixels are read.
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setRenderHint(QPainter::TextAntialiasing, true);
            p.setFont(m_font);
            p.setPen(Qt::black);
            p.translate(m_reach, m_reach);
            p.rotate(-angle);
            // drawText places the baseline, so the ascent puts the cell's corner, not the
            // baseline, at the centre of rotation.
            p.drawText(QPointF(0, m_ascent), QString(c));
        }
        for (int y = 0; y < side; ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < side;) {
                const int a = qAlpha(line[x]);
                if (a == 0) {
                    ++x;
                } else if (a < 255) {
                    g.edge.append(Dab{qint16(y - m_reach), qint16(x - m_reach), quint8(a)});
                    ++x;
                } else {
                    const int start = x;
                    while (x < side && qAlpha(line[x]) == 255)
                        ++x;
                    // With a reach of 20, full columns 23 to 25 end the scan at 26 and are stored
                    // as 3 to 6, the end not included.
                    g.ink.append(Span{qint16(y - m_reach), qint16(start - m_reach), qint16(x - m_reach)});
                }
            }
        }
    } else if (!c.isSpace()) {
        const int side = 2 * m_reach + 1;
        QImage image(side, side, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing, false);
            p.setRenderHint(QPainter::TextAntialiasing, false);
            p.setFont(m_font);
            p.setPen(Qt::black);
            p.translate(m_reach, m_reach);
            p.rotate(-angle);  // counter-clockwise on the screen
            p.drawText(QPointF(0, m_ascent), QString(c));
        }
        for (int y = 0; y < side; ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < side;) {
                // Grey below half counts as ink, the rest as paper, so a hard glyph has no partly
                // covered pixels.
                if (qGray(line[x]) >= 128) {
                    ++x;
                    continue;
                }
                const int start = x;
                while (x < side && qGray(line[x]) < 128)
                    ++x;
                g.ink.append(Span{qint16(y - m_reach), qint16(start - m_reach), qint16(x - m_reach)});
            }
        }
    }
    // The key must be built as in glyph, or its lookup in the map would miss and render the
    // character again.
    return m_glyphs.emplace((quint64(quint32(angle + 179)) << 16) | c.unicode(), std::move(g)).first->second;
}

void TitleGlyphs::draw(QImage &image, QPoint at, QChar c, int angle, QRgb colour)
{
    // The pixels are written as QRgb values, four bytes each.
    if (image.depth() != 32)
        return;
    const Glyph &g = glyph(c, angle);
    if (g.ink.isEmpty() && g.edge.isEmpty())
        return;
    const int w = image.width(), h = image.height();
    if (at.x() + m_reach < 0 || at.y() + m_reach < 0 || at.x() - m_reach >= w || at.y() - m_reach >= h)
        return;
    // bits() detaches a shared image, so it waits until something may be drawn.
    uchar *bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    for (const Span &s : g.ink) {
        const int y = at.y() + s.dy;
        if (y < 0 || y >= h)
            continue;
        // Clipped to the row: at x = -2 a run from 0 to 5 fills columns 0 to 2.
        const int x0 = qMax(0, at.x() + s.x0), x1 = qMin(w, at.x() + s.x1);
        if (x0 >= x1)
            continue;
        auto *row = reinterpret_cast<QRgb *>(bits + y * stride);
        std::fill(row + x0, row + x1, colour);
    }
    for (const Dab &d : g.edge) {
        const int y = at.y() + d.dy, x = at.x() + d.dx;
        if (y < 0 || y >= h || x < 0 || x >= w)
            continue;
        QRgb &pixel = reinterpret_cast<QRgb *>(bits + y * stride)[x];
        const int a = d.coverage;
        // Adding 127 rounds to the nearest value: ink 50 over 255 at coverage 128 gives (6400 +
        // 32385 + 127) / 255 = 152.
        const auto mix = [a](int ink, int under) { return (ink * a + under * (255 - a) + 127) / 255; };
        pixel = qRgb(mix(qRed(colour), qRed(pixel)), mix(qGreen(colour), qGreen(pixel)),
                     mix(qBlue(colour), qBlue(pixel)));
    }
}

qsizetype TitleGlyphs::bytes() const
{
    // Each stored glyph: its node in the map and its runs.
    qsizetype total = 0;
    // An estimate: two pointers stand for the node's overhead, and the runs count by capacity, not
    // by length.
    for (const auto &[key, g] : m_glyphs)
        total += qsizetype(sizeof(key) + sizeof(g) + 2 * sizeof(void *)) + g.ink.capacity() * qsizetype(sizeof(Span))
                 + g.edge.capacity() * qsizetype(sizeof(Dab));
    for (const auto &table : m_fast)
        if (table)
            total += qsizetype(sizeof(FastTable));
    return total + qsizetype(m_fast.size() * sizeof(void *));
}

void TitleGlyphs::clear()
{
    // The tables point into the map, so they must go together with it; the 360 empty slots stay
    // for the next glyph.
    for (auto &table : m_fast)
        table.reset();
    m_glyphs.clear();
    m_advances.clear();
}

QFont TitleGlyphs::textFont() const
{
    QFont font = m_font;
    font.setStyleStrategy(QFont::PreferDefault);  // hard edges mean nothing on a page
    return font;
}

} // namespace moravel
