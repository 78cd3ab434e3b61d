// SPDX-License-Identifier: GPL-3.0-or-later
#include "vectortext.h"

#include <QPaintEngine>
#include <QPainter>

namespace moravel {

// Writes texts either as characters or as glyphs, which the constructor decides once. Unturned
// glyph text gathers in m_glyphs and m_positions until flush() draws it as one run; turned texts
// and character texts are drawn at once. The destructor flushes too, so the painter must outlive
// this object and still be active then.
VectorText::VectorText(QPainter &painter, const QFont &font)
    : m_painter(painter), m_font(font),
      m_asText(!painter.paintEngine() || painter.paintEngine()->type() == QPaintEngine::SVG)
{
    if (!m_asText)
        m_raw = QRawFont::fromFont(font);
    // A face the raw font cannot give still writes, as text.
    m_asText = m_asText || !m_raw.isValid();
}

void VectorText::setColour(const QColor &colour)
{
    if (colour == m_colour)
        return;
    // The gathered glyphs share the one pen that flush() sets, so they must be drawn before the
    // colour changes.
    flush();
    m_colour = colour;
}

void VectorText::add(QPointF corner, QPointF baseline, QStringView text, double degrees)
{
    if (text.isEmpty())
        return;
    QPointF at = corner + baseline;
    if (m_asText || degrees != 0) {
        const QTransform before = m_painter.transform();
        m_painter.setFont(m_font);
        m_painter.setPen(m_colour);
        if (degrees != 0) {
            // Moved first and turned second, so the turn is about the corner: at 90 degrees a
            // baseline of (5, 0) lies 5 below it.
            m_painter.translate(corner);
            m_painter.rotate(degrees);
            at = baseline;
        }
        if (m_asText) {
            m_painter.drawText(at, text.toString());
        } else {
            QGlyphRun one;
            one.setRawFont(m_raw);
            const QList<quint32> glyphs = m_raw.glyphIndexesForString(text.toString());
            const QList<QPointF> advances = m_raw.advancesForGlyphIndexes(glyphs);
            QList<QPointF> positions(glyphs.size());
            QPointF pen = at;
            for (qsizetype i = 0; i < glyphs.size(); ++i) {
                positions[i] = pen;
                pen += advances.value(i);
            }
            one.setGlyphIndexes(glyphs);
            one.setPositions(positions);
            m_painter.drawGlyphRun(QPointF(), one);
        }
        // Gathered positions are in the painter's own coordinates, so a turn left in place would
        // displace the next flush().
        m_painter.setTransform(before);
        return;
    }
    const QList<quint32> glyphs = m_raw.glyphIndexesForString(text.toString());
    const QList<QPointF> advances = m_raw.advancesForGlyphIndexes(glyphs);
    QPointF pen = at;
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        // Positions are absolute, which lets texts from different places share a run: from x = 10,
        // advances of 6 and 5 put two glyphs at 10 and 16.
        m_glyphs.append(glyphs[i]);
        m_positions.append(pen);
        pen += advances.value(i);
    }
}

void VectorText::flush()
{
    if (m_glyphs.isEmpty())
        return;
    QGlyphRun run;
    run.setRawFont(m_raw);
    run.setGlyphIndexes(m_glyphs);
    run.setPositions(m_positions);
    m_painter.setPen(m_colour);
    m_painter.drawGlyphRun(QPointF(), run);
    m_glyphs.clear();
    m_positions.clear();
}

} // namespace moravel
