// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QList>
#include <QPoint>
#include <QRgb>

#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

class QImage;

namespace moravel {

// The glyphs of one font, rendered once per character and whole degree and
// kept as runs of ink, so that the titles put thousands of characters on
// the canvas without the painter. A glyph is placed by the top left corner
// of its character cell, about which it is rotated counter-clockwise; the
// painter draws it the same way, so a cached glyph gives the pixels of
// drawing the character there. Hard-edged glyphs are exact; smooth ones
// (antialiased, for turned text, whose thin strokes drop out hard-edged)
// also keep the partly covered pixels, blended over the canvas.
class TitleGlyphs
{
public:
    enum class Edges { Hard, Smooth };
    explicit TitleGlyphs(const QFont &font, Edges edges = Edges::Hard);

    const QFont &font() const { return m_font; }
    // Whole pixels the pen moves after the character, unrotated.
    qreal advance(QChar c);

    // Puts character c with its cell's top left corner at pixel `at` of the
    // image, turned `angle` degrees counter-clockwise, in `colour`.
    void draw(QImage &image, QPoint at, QChar c, int angle, QRgb colour);
    // The glyphs' face for vector pages, without the canvas's hard edges,
    // and how far below a cell's corner its baseline lies.
    QFont textFont() const;
    int ascent() const { return m_ascent; }

    // The glyphs made so far and the memory they take.
    int glyphCount() const { return int(m_glyphs.size()); }
    qsizetype bytes() const;
    void clear();

    // -179..180.
    static int normalAngle(int angle);

private:
    struct Span
    {
        qint16 dy;  // row, relative to the corner
        qint16 x0;  // first and one-past-last column, relative to the corner
        qint16 x1;
    };
    struct Dab  // a partly covered pixel of a smooth glyph
    {
        qint16 dy;
        qint16 dx;
        quint8 coverage;  // 1..254
    };
    struct Glyph
    {
        QList<Span> ink;  // fully covered
        QList<Dab> edge;
    };
    // Latin, Cyrillic and the punctuation between them.
    static constexpr int kFast = 0x500;
    using FastTable = std::array<const Glyph *, kFast>;

    const Glyph &glyph(QChar c, int angle);
    const Glyph &makeGlyph(QChar c, int angle);

    QFont m_font;
    Edges m_edges;
    int m_ascent = 0;
    int m_reach = 0;  // no ink lies farther from the corner in any direction
    std::unordered_map<quint64, Glyph> m_glyphs;  // node-based: the tables' pointers stay valid
    std::vector<std::unique_ptr<FastTable>> m_fast;  // by angle + 179
    std::unordered_map<char16_t, qreal> m_advances;
};

} // namespace moravel
