#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QList>
#include <QRgb>
#include <QString>

#include <array>
#include <unordered_map>

class QImage;

namespace moravel {

// Writes region titles on the canvas: 10 point bold, hard-edged, in the
// region's colour on a transparent background. A thousand titles a rebuild
// are drawn from a cache of glyph spans rather than through the painter's
// text engine, which costs ten times as much per title.
class RegionTitlePainter
{
public:
    RegionTitlePainter();

    static QFont titleFont();
    // Width of the title as it is laid out, and the line's height.
    qreal textAdvance(const QString &text);
    int textHeight() const { return m_height; }
    // The title with its box's top left corner at (left, top) of `canvas`
    // (a 32-bit image); pixels outside the canvas are left out.
    void drawTitle(QImage &canvas, qint64 left, qint64 top, const QString &title, QRgb colour);

private:
    struct Span
    {
        qint16 dy;  // row, relative to the baseline
        qint16 x0;  // first and one-past-last column, relative to the pen
        qint16 x1;
    };
    struct Glyph
    {
        qreal advance = 0;
        QList<Span> ink;
    };

    const Glyph &glyph(char32_t c);
    const Glyph &makeGlyph(char32_t c);
    template <typename F>
    void forEachGlyph(const QString &text, F each);

    QFont m_font;
    QFontMetricsF m_metrics;
    int m_height = 0;
    int m_ascent = 0;
    std::unordered_map<char32_t, Glyph> m_glyphs;  // node-based: the fast table keeps pointers
    std::array<const Glyph *, 0x500> m_fast{};     // Latin and Cyrillic letters
};

} // namespace moravel
