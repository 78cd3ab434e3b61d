// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QFont>
#include <QGlyphRun>
#include <QPointF>
#include <QRawFont>
#include <QStringView>
#include <QTransform>

class QPainter;

namespace moravel {

// Many short texts of one font written on a vector page (the map's captions
// and titles in a layout): laid out glyph by glyph from the font's own
// advances and given to the painter as one glyph run, instead of a text
// layout per text, which costs a PDF ten times as much. Where the device
// keeps text as characters only (SVG), each text is written as text.
// Made for one drawing on one painter.
class VectorText
{
public:
    VectorText(QPainter &painter, const QFont &font);
    ~VectorText() { flush(); }
    VectorText(const VectorText &) = delete;
    VectorText &operator=(const VectorText &) = delete;

    // `text` with its baseline starting at `baseline` in a frame put at
    // `corner` and turned `degrees` clockwise about it, in the painter's
    // coordinates.
    void add(QPointF corner, QPointF baseline, QStringView text, double degrees = 0);
    void add(QPointF baseline, QStringView text) { add(baseline, QPointF(), text); }
    // The colour of what is added from now on.
    void setColour(const QColor &colour);
    // Writes what was added.
    void flush();

private:
    QPainter &m_painter;
    QFont m_font;
    bool m_asText;
    QRawFont m_raw;
    QColor m_colour = Qt::black;
    QList<quint32> m_glyphs;
    QList<QPointF> m_positions;
};

} // namespace moravel
