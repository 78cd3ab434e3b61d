#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QList>
#include <QPoint>

#include <array>
#include <unordered_map>

class QImage;

namespace moravel {

class IconLayer;

// Prints the titles of the visible objects under their icons, each on an
// opaque box of the canvas colour, in "MS Sans Serif" 9 point (or the
// system's stand-in for it). Tens of thousands of captions are drawn from a
// cache of hard-edged glyphs, band by band down the canvas so that the rows
// being written stay in the processor's cache; within a band the captions
// go in icon order, so overlapping boxes cover each other as they would one
// after the other.
class CaptionPainter
{
public:
    CaptionPainter();

    static QFont captionFont();
    // `canvas` shows the map from `origin` on.
    void DrawCaptions(QImage &canvas, IconLayer &icons, QPoint origin = QPoint());
    // Width of a title in the caption font, as the captions lay it out.
    qreal textAdvance(const QString &text);
    int textWidth(const QString &text) { return qRound(textAdvance(text)); }

private:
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
    struct Caption
    {
        int x;  // box left and top
        int y;
        int width;
        int n;
        qreal pen;  // where the title starts
    };

    const Glyph &glyph(char32_t c);
    const Glyph &makeGlyph(char32_t c);
    // Calls `each` with the glyph of every character of `text`.
    template <typename F>
    void forEachGlyph(const QString &text, F each);
    void drawCaption(QImage &canvas, const Caption &c, const QString &title, int rowFrom, int rowTo);

    QFont m_font;
    QFontMetricsF m_metrics;
    int m_height = 0;
    int m_ascent = 0;
    // Node-based, so that the fast table's pointers stay valid.
    std::unordered_map<char32_t, Glyph> m_glyphs;
    std::array<const Glyph *, 0x500> m_fast{};  // Latin and Cyrillic letters

    qreal m_blank = 0;
};

} // namespace moravel
