// SPDX-License-Identifier: GPL-3.0-or-later
#include "matrixpainter.h"

#include "mapview/captionpainter.h"
#include "mapview/rasterop.h"

#include "streets/dotindex.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace moravel {

// Marks dots on the canvas by writing pixels straight into its memory, and draws link lines with
// an ordinary painter. The constructor draws the circle once on a white image and keeps the
// offsets of the pixels that changed. drawDotMarks checks the canvas and leaves out dots without a
// usable position, then drawDotMark stamps those offsets and the glyph spans of the number for
// each remaining dot.
MatrixPainter::MatrixPainter() : m_glyphs(canvasFont())
{
    // The circle as the painter draws it with the canvas pen, once.
    constexpr int c = 8;
    QImage image(2 * c + 1, 2 * c + 1, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the image is read.
        QPainter p(&image);
        RasterOp::apply(p, RasterOp::Copy);
        QPen pen(circleColour(), penWidth());
        pen.setCapStyle(Qt::FlatCap);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPoint(c, c), 1, 1);
    }
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != QColor(Qt::white).rgb())
                m_circle.append(QPoint(x - c, y - c));
}

QFont MatrixPainter::canvasFont()
{
    // The canvas keeps the font the captions print with.
    return CaptionPainter::captionFont();
}

void MatrixPainter::drawLink(QImage &canvas, QPoint from, QPoint to)
{
    QPainter p(&canvas);
    RasterOp::apply(p, RasterOp::Copy);
    QPen pen(linkColour(), penWidth());
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    p.drawLine(from, to);
}

// Writes 32-bit pixels without checking the format, so the caller must pass such a canvas, as
// drawDotMarks makes sure of. Circle and digits are clipped to the canvas, so a dot may lie at or
// beyond its edge.
void MatrixPainter::drawDotMark(QImage &canvas, QPoint at, int number)
{
    const int w = canvas.width(), h = canvas.height();
    uchar *bits = canvas.bits();
    const qsizetype stride = canvas.bytesPerLine();
    auto row = [&](int r) { return reinterpret_cast<QRgb *>(bits + r * stride); };

    const QRgb red = circleColour().rgb();
    for (const QPoint &o : m_circle) {
        const int px = at.x() + o.x(), py = at.y() + o.y();
        if (px >= 0 && px < w && py >= 0 && py < h)
            row(py)[px] = red;
    }

    // Digits are collected from the last to the first, with 10 standing for the minus sign, and
    // printed in reverse: 120 is stored as 0, 2, 1. The loop body runs at least once, so 0 still
    // prints a digit.
    char digits[12];
    int count = 0;
    unsigned value = unsigned(std::abs(number));
    do {
        digits[count++] = char(value % 10);
        value /= 10;
    } while (value != 0 && count < 11);
    if (number < 0)
        digits[count++] = 10;

    const QRgb ink = textColour().rgb();
    const int baseline = at.y() + m_glyphs.ascent();
    // Keeps the fraction between glyphs so that rounding does not add up: advances of 6.5 from 10
    // place glyphs at 10, 16 and 23.
    qreal pen = at.x();
    for (int k = count - 1; k >= 0; --k) {
        const GlyphSpans::Glyph &g = m_glyphs.glyph(digits[k] == 10 ? U'-' : char32_t(U'0' + digits[k]));
        // Hard-edged glyphs sit on the whole pixel at or left of the pen.
        const int x = int(std::floor(pen));
        for (const GlyphSpans::Span &s : g.ink) {
            const int r = baseline + s.dy;
            if (r < 0 || r >= h)
                continue;
            // The span covers a up to but not including b; one wholly outside the canvas ends with
            // a >= b and is left out.
            const int a = std::max(0, x + s.x0), b = std::min(w, x + s.x1);
            if (a < b)
                std::fill(row(r) + a, row(r) + b, ink);
        }
        pen += g.advance;
    }
}

void MatrixPainter::drawDotMarks(QImage &canvas, const OneBased<MatrixDot> &matrix)
{
    if (canvas.isNull() || canvas.depth() != 32)
        return;
    for (int i = 1; i <= matrix.upper(); ++i) {
        const MatrixDot &d = matrix[i];
        // A skipped dot still uses up its number, so the printed numbers match the matrix.
        if (!DotIndex::placeable(d.dx, d.dy))
            continue;
        drawDotMark(canvas, DotIndex::centrePixel(d.dx, d.dy), i);
    }
}

} // namespace moravel
