// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QList>
#include <QString>

#include <array>
#include <unordered_map>

namespace moravel {

// Hard-edged glyphs of one font as runs of ink pixels, made on first use.
// Thousands of titles a rebuild are written from these straight into the
// canvas's scan lines: the painter's text engine costs ten times as much.
class GlyphSpans
{
public:
    struct Span
    {
        qint16 dy;  // row, relative to the baseline
        qint16 x0;  // first and one-past-last column, relative to the pen
        qint16 x1;
    };
    struct Glyph
    {
        qreal advance = 0;  // fractional, as the painter lays text out
        QList<Span> ink;
    };

    explicit GlyphSpans(const QFont &font);

    int height() const { return m_height; }
    int ascent() const { return m_ascent; }
    const Glyph &glyph(char32_t c);
    // Calls `each` with the glyph of every character of `text`.
    template <typename F>
    void forEach(const QString &text, F each)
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
    qreal textAdvance(const QString &text);

private:
    const Glyph &makeGlyph(char32_t c);

    QFont m_font;
    QFontMetricsF m_metrics;
    int m_height = 0;
    int m_ascent = 0;
    // Node-based, so that the fast table's pointers stay valid.
    std::unordered_map<char32_t, Glyph> m_glyphs;
    std::array<const Glyph *, 0x500> m_fast{};  // Latin and Cyrillic letters
};

} // namespace moravel
