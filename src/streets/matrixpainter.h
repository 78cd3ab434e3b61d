// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/onebased.h"
#include "document/records.h"
#include "mapview/glyphspans.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QPoint>

class QImage;

namespace moravel {

// What the matrix draws on the canvas itself: the green line of a new link
// and, after a click on a marker, a small red circle and the number at every
// dot. Both last until the next rebuild. Drawn in copy mode with the
// canvas's pen (width 2) and font, black text; the circle and the digits
// are stamped from hard-edged pixel lists, so marking 32,767 dots
// costs about as much as copying the canvas.
class MatrixPainter
{
public:
    MatrixPainter();

    static QColor linkColour() { return QColor(0, 255, 0); }
    static QColor circleColour() { return QColor(250, 0, 0); }
    static QColor textColour() { return QColor(0, 0, 0); }
    static int penWidth() { return 2; }
    // The font the canvas prints with.
    static QFont canvasFont();

    // ConnectDots' line between two marker centres.
    static void drawLink(QImage &canvas, QPoint from, QPoint to);
    // Circle and number at every dot, in dot order.
    void drawDotMarks(QImage &canvas, const OneBased<MatrixDot> &matrix);
    // One dot's circle around the dot's whole pixel and `number` printed
    // with the top left of its character cell there.
    void drawDotMark(QImage &canvas, QPoint at, int number);

    // Height of the character cell the numbers are printed in.
    int textHeight() const { return m_glyphs.height(); }

private:
    GlyphSpans m_glyphs;  // of the canvas font
    QList<QPoint> m_circle;          // offsets from the centre
};

} // namespace moravel
