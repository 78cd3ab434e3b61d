// SPDX-License-Identifier: GPL-3.0-or-later
#include "streetpainter.h"

#include "networkqueries.h"
#include "streetrules.h"

#include "document/citydata.h"
#include "mapview/mapvariants.h"
#include "mapview/redrawpipeline.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace moravel {

namespace {

int pixel(float v)
{
    return int(std::nearbyint(v));
}

// Thick lines in copy mode written straight into the scan lines: a line of
// width w with square ends is the rectangle around it, half w wide on each
// side and half w longer at each end, and a pixel belongs to it when its
// centre lies inside (as the painter fills without antialiasing). The lines
// are collected first and then written band by band down the image, in the
// order they came, so that the rows being written stay in the processor's
// cache: a map's network touches the whole of a canvas far larger than it.
class LineWriter
{
public:
    LineWriter(QImage &image, QPoint origin)
        : m_bits(image.bits()), m_stride(image.bytesPerLine()), m_width(image.width()), m_height(image.height()),
          m_origin(origin), m_bands((image.height() + kBand - 1) / kBand)
    {
        if (image.depth() != 32 || image.isNull())
            m_bands.clear();
    }

    void setPen(QColor colour, int width)
    {
        m_colour = colour.rgb();
        m_half = float(width) / 2;
    }

    void line(QPoint p1, QPoint p2)
    {
        if (m_bands.isEmpty())
            return;
        // Kept on the map: the pixels of any part of it then come out the
        // same whatever image shows that part.
        Line l;
        l.x1 = float(p1.x());
        l.y1 = float(p1.y());
        l.x2 = float(p2.x());
        l.y2 = float(p2.y());
        l.half = m_half;
        l.colour = m_colour;
        const float h = m_half * 1.5f;  // the ends reach half a width beyond, diagonally more
        const float ox = float(m_origin.x()), oy = float(m_origin.y());
        if (std::max(l.x1, l.x2) + h < ox || std::min(l.x1, l.x2) - h > ox + float(m_width)
            || std::max(l.y1, l.y2) + h < oy || std::min(l.y1, l.y2) - h > oy + float(m_height))
            return;
        const int top = std::max(0, int(std::floor(std::min(l.y1, l.y2) - h)) - m_origin.y());
        const int bottom = std::min(m_height - 1, int(std::ceil(std::max(l.y1, l.y2) + h)) - m_origin.y());
        if (top > bottom)
            return;
        const int index = int(m_lines.size());
        m_lines.append(l);
        for (int b = top / kBand; b <= bottom / kBand; ++b)
            m_bands[b].append(index);
    }

    // Lines are single figures here.
    void endFigure() {}

    void write()
    {
        for (int b = 0; b < m_bands.size(); ++b) {
            const int from = b * kBand, to = std::min(m_height, from + kBand);
            for (int i : std::as_const(m_bands[b]))
                fill(m_lines[i], from, to);
        }
    }

private:
    static constexpr int kBand = 32;

    struct Line
    {
        float x1, y1, x2, y2;
        float half;
        QRgb colour;
    };

    // The rows of line l from `from` to before `to` of the image.
    void fill(const Line &l, int from, int to)
    {
        const int ox = m_origin.x(), oy = m_origin.y();
        const float dx = l.x2 - l.x1, dy = l.y2 - l.y1;
        const float len = std::sqrt(dx * dx + dy * dy);
        const float ux = len > 0 ? dx / len : 1, uy = len > 0 ? dy / len : 0;
        const float h = l.half;
        if (dx == 0 || dy == 0) {
            // Along a row or a column: the rectangle itself.
            const float left = std::min(l.x1, l.x2) - h, right = std::max(l.x1, l.x2) + h;
            const float top = std::min(l.y1, l.y2) - h, bottom = std::max(l.y1, l.y2) + h;
            const int c0 = std::max(0, int(std::ceil(left - 0.5f)) - ox);
            const int c1 = std::min(m_width, int(std::ceil(right - 0.5f)) - ox);
            const int row0 = std::max(from, int(std::ceil(top - 0.5f)) - oy);
            const int row1 = std::min(to, int(std::ceil(bottom - 0.5f)) - oy);
            for (int row = row0; row < row1 && c0 < c1; ++row) {
                auto *line = reinterpret_cast<QRgb *>(m_bits + row * m_stride);
                std::fill(line + c0, line + c1, l.colour);
            }
            return;
        }
        const float ax = l.x1 - ux * h, ay = l.y1 - uy * h, bx = l.x2 + ux * h, by = l.y2 + uy * h;
        const float nx = -uy * h, ny = ux * h;
        // A slanted rectangle: its highest and lowest corners are opposite,
        // the other two bound it on the left and on the right.
        QPointF c[4] = {{ax + nx, ay + ny}, {bx + nx, by + ny}, {bx - nx, by - ny}, {ax - nx, ay - ny}};
        std::sort(std::begin(c), std::end(c), [](QPointF p, QPointF q) { return p.y() < q.y(); });
        const QPointF top = c[0], bottom = c[3];
        const QPointF left = c[1].x() < c[2].x() ? c[1] : c[2];
        const QPointF right = c[1].x() < c[2].x() ? c[2] : c[1];
        const auto slope = [](QPointF p, QPointF q) {
            return q.y() > p.y() ? float((q.x() - p.x()) / (q.y() - p.y())) : 0.0f;
        };
        const float sTL = slope(top, left), sLB = slope(left, bottom);
        const float sTR = slope(top, right), sRB = slope(right, bottom);
        const float tx = float(top.x()), ty = float(top.y());
        const float lx = float(left.x()), ly = float(left.y()), rx = float(right.x()), ry = float(right.y());
        const int row0 = std::max(from, int(std::ceil(ty - 0.5f)) - oy);
        const int row1 = std::min(to, int(std::ceil(float(bottom.y()) - 0.5f)) - oy);
        for (int row = row0; row < row1; ++row) {
            const float yc = float(row + oy) + 0.5f;
            const float xl = yc < ly ? tx + (yc - ty) * sTL : lx + (yc - ly) * sLB;
            const float xr = yc < ry ? tx + (yc - ty) * sTR : rx + (yc - ry) * sRB;
            const int c0 = std::max(0, int(std::ceil(xl - 0.5f)) - ox);
            const int c1 = std::min(m_width, int(std::ceil(xr - 0.5f)) - ox);
            if (c0 < c1) {
                auto *line = reinterpret_cast<QRgb *>(m_bits + row * m_stride);
                std::fill(line + c0, line + c1, l.colour);
            }
        }
    }

    uchar *m_bits;
    qsizetype m_stride;
    int m_width;
    int m_height;
    QPoint m_origin;
    QList<QList<int>> m_bands;
    QList<Line> m_lines;
    QRgb m_colour = 0;
    float m_half = 1;
};

} // namespace

int StreetPainter::lineWidth(int thickness)
{
    return thickness >= 1 && thickness <= 5 ? 2 * thickness : 2;
}

QPoint StreetPainter::dotPixel(const CityData &doc, int dot)
{
    if (!doc.Matrix.has(dot))
        return QPoint();
    const MatrixDot &d = doc.Matrix[dot];
    return QPoint(pixel(d.dx), pixel(d.dy));
}

namespace {

// The network as the drawn maps show it, line by line in drawing order,
// into `out` (the pixel writer or the vector one), for the part `mapRect`.
template <typename Out>
void drawNetwork(Out &out, const QRect &mapRect, const CityData &doc)
{
    const auto &matrix = doc.Matrix;
    const int dots = matrix.upper();
    QList<QPoint> at(dots + 1);
    for (int i = 1; i <= dots; ++i)
        at[i] = QPoint(pixel(matrix[i].dx), pixel(matrix[i].dy));
    const auto isDot = [dots](int d) { return d >= 1 && d <= dots; };
    // Which side of the image each dot lies on: a line with both ends beyond
    // one side misses it (the writer would pass it over too, so the pixels
    // stay the same), and most of the network misses a part of the map.
    // The margin covers the widest line's ends and the shadow's shift.
    constexpr int kMargin = 16;
    const QRect near = mapRect.adjusted(-kMargin, -kMargin, kMargin, kMargin);
    std::vector<quint8> side(size_t(dots) + 1);
    for (int i = 1; i <= dots; ++i) {
        const QPoint p = at.at(i);
        side[size_t(i)] = quint8((p.x() < near.left() ? 1 : 0) | (p.x() > near.right() ? 2 : 0)
                                 | (p.y() < near.top() ? 4 : 0) | (p.y() > near.bottom() ? 8 : 0));
    }
    const auto misses = [&side](int a, int b) { return (side[size_t(a)] & side[size_t(b)]) != 0; };

    // Every segment of every street in its width; entries naming no dot
    // are passed over.
    const auto eachSegment = [&](const std::function<void(QPoint, QPoint)> &draw, QColor colour) {
        for (int s = 1; s <= doc.Streets.upper(); ++s) {
            const Street &street = doc.Streets[s];
            out.setPen(colour, StreetPainter::lineWidth(street.thickness));
            for (int k = 1; k < street.dots.upper(); ++k) {
                const int a = street.dots[k], b = street.dots[k + 1];
                if (isDot(a) && isDot(b) && !misses(a, b))
                    draw(at[a], at[b]);
            }
            out.endFigure();
        }
    };

    if (doc.MapType == MapVariants::Strategic) {
        eachSegment([&](QPoint a, QPoint b) { out.line(a - QPoint(2, 2), b - QPoint(2, 2)); }, QColor(130, 150, 130));
        eachSegment([&](QPoint a, QPoint b) { out.line(a - QPoint(2, 2), b - QPoint(1, 1)); }, QColor(120, 130, 120));
    }
    out.setPen(QColor(220, 220, 220), 6);
    for (int i = 1; i <= dots; ++i) {
        for (const qint16 r : matrix[i].r) {
            if (!isDot(r) || misses(i, r))
                continue;
            // Held by both dots: the lower one draws it (the same pixels).
            if (r < i && NetworkQueries::AreLinked(doc, r, i))
                continue;
            out.line(at[i], at[r]);
        }
    }
    out.endFigure();
    eachSegment([&](QPoint a, QPoint b) { out.line(a, b); }, QColor(255, 225, 255));
    out.write();
}

// Lines as vector paths: one path a street (and one for all the links),
// consecutive segments joined, square ends as the pixel writer has them.
class PathWriter
{
public:
    explicit PathWriter(QPainter &painter) : m_painter(painter) {}

    void setPen(QColor colour, int width)
    {
        endFigure();
        m_pen = QPen(colour, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    }
    void line(QPoint p1, QPoint p2)
    {
        if (m_path.elementCount() == 0 || m_last != p1)
            m_path.moveTo(p1);
        m_path.lineTo(p2);
        m_last = p2;
    }
    void endFigure()
    {
        if (m_path.elementCount() > 0)
            m_painter.strokePath(m_path, m_pen);
        m_path.clear();
    }
    void write() { endFigure(); }

private:
    QPainter &m_painter;
    QPen m_pen;
    QPainterPath m_path;
    QPoint m_last;
};

} // namespace

void StreetPainter::DrawStreetNetwork(RenderTarget &target, const CityData &doc)
{
    LineWriter out(target.image, target.origin);
    drawNetwork(out, target.mapRect(), doc);
}

void StreetPainter::DrawStreetNetwork(VectorTarget &target, const CityData &doc)
{
    PathWriter out(target.painter);
    drawNetwork(out, target.mapRect, doc);
}


QList<QLine> StreetPainter::streetLines(const CityData &doc, int street)
{
    QList<QLine> lines;
    if (!doc.Streets.has(street))
        return lines;
    const auto &dots = doc.Streets[street].dots;
    for (int k = 1; k < dots.upper(); ++k)
        if (doc.Matrix.has(dots[k]) && doc.Matrix.has(dots[k + 1]))
            lines.append(QLine(dotPixel(doc, dots[k]), dotPixel(doc, dots[k + 1])));
    return lines;
}

void StreetPainter::drawLines(QImage &image, QPoint origin, const QList<QLine> &lines, const StreetPen &pen)
{
    if (lines.isEmpty())
        return;
    QPainter p(&image);
    p.translate(-origin);
    RasterOp::apply(p, pen.mode);
    p.setPen(pen.qpen());
    for (const QLine &l : lines)
        p.drawLine(l);
}

QList<QRect> StreetPainter::lineAreas(const QList<QLine> &lines, const StreetPen &pen)
{
    // Half the pen on each side, and a pixel of antialiasing and rounding.
    const int m = pen.width / 2 + 2;
    QList<QRect> areas;
    areas.reserve(lines.size());
    for (const QLine &l : lines)
        areas += QRect(l.p1(), l.p2()).normalized().adjusted(-m, -m, m, m);
    return areas;
}

void StreetPainter::HighlightStreet(QImage &canvas, const CityData &doc, const QString &text, const StreetPen &pen)
{
    if (text.isEmpty())
        return;
    drawLines(canvas, streetLines(doc, StreetRules::FindStreet(doc, text)), pen);
}

void StreetPainter::drawBuildingDots(QImage &canvas, const CityData &doc)
{
    QPainter p(&canvas);
    RasterOp::apply(p, RasterOp::Copy);
    p.setPen(QPen(QColor(250, 0, 0), 2));
    p.setBrush(Qt::NoBrush);
    for (int i = 1; i <= doc.Matrix.upper(); ++i)
        p.drawEllipse(dotPixel(doc, i), 1, 1);
}

void StreetPainter::drawBuildingStep(QImage &canvas, const CityData &doc, int dot, int previous)
{
    if (!doc.Matrix.has(dot))
        return;
    QPainter p(&canvas);
    RasterOp::apply(p, RasterOp::Copy);
    p.setBrush(Qt::NoBrush);
    if (doc.Matrix.has(previous)) {
        p.setPen(QPen(QColor(255, 50, 10), 2, Qt::SolidLine, Qt::SquareCap));
        p.drawLine(dotPixel(doc, dot), dotPixel(doc, previous));
    }
    p.setPen(QPen(QColor(150, 30, 0), 2));
    p.drawEllipse(dotPixel(doc, dot), 3, 3);
}

} // namespace moravel
