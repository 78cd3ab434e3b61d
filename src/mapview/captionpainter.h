// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "glyphspans.h"

#include <QFont>
#include <QList>
#include <QPoint>
#include <QRect>


class QImage;
class QPainter;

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
    // One caption as placed on the map.
    struct Placed
    {
        int x;  // box left and top
        int y;
        int width;
        qreal pen;  // where the title starts
        QString title;
    };

    // `canvas` shows the map from `origin` on.
    void DrawCaptions(QImage &canvas, IconLayer &icons, QPoint origin = QPoint());
    // The captions of the visible icons in drawing order, and their drawing:
    // DrawCaptions is the two in one.
    QList<Placed> layout(IconLayer &icons);
    void drawLayout(QImage &canvas, const QList<Placed> &captions, QPoint origin = QPoint());
    // The same captions as boxes and text on a painter in map pixels, those
    // that reach into `mapRect`.
    void drawLayout(QPainter &painter, const QList<Placed> &captions, const QRect &mapRect);
    // The map area a caption writes: its box with a margin for letters that
    // reach beyond it.
    // (The same margin as the bands of drawLayout use.)
    QRect area(const Placed &c) const
    {
        return QRect(c.x - m_height, c.y - m_height, c.width + 2 * m_height, 3 * m_height);
    }
    // Width of a title in the caption font, as the captions lay it out.
    qreal textAdvance(const QString &text);
    int textWidth(const QString &text) { return qRound(textAdvance(text)); }

private:
    // `c` on a canvas showing the map from `origin` on.
    void drawCaption(QImage &canvas, const Placed &c, QPoint origin, int rowFrom, int rowTo);

    GlyphSpans m_glyphs;
    int m_height = 0;
    int m_ascent = 0;
    qreal m_blank = 0;
};

} // namespace moravel
