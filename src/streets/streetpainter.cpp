#include "streetpainter.h"

#include "networkqueries.h"
#include "streetrules.h"

#include "document/citydata.h"
#include "mapview/mapvariants.h"
#include "mapview/redrawpipeline.h"

#include <QImage>
#include <QPainter>

#include <array>
#include <cmath>

namespace moravel {

namespace {

// Widths 2, 4, ... 10 by thickness 1..5; index 0 holds width 2 as well.
constexpr int kWidths = 6;

int widthIndex(int thickness)
{
    return thickness >= 1 && thickness <= 5 ? thickness : 0;
}

int pixel(float v)
{
    return int(std::nearbyint(v));
}

// Lines of one colour and width, drawn in one call: in copy mode the order
// within a pass does not change a pixel.
void strokeBatch(QPainter &p, const QList<QLine> &lines, QColor colour, int width)
{
    if (lines.isEmpty())
        return;
    // Square ends close the joints between a street's segments.
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawLines(lines.constData(), int(lines.size()));
}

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

void StreetPainter::DrawStreetNetwork(RenderTarget &target, const CityData &doc)
{
    const auto &matrix = doc.Matrix;
    const int dots = matrix.upper();
    QList<QPoint> at(dots + 1);
    for (int i = 1; i <= dots; ++i)
        at[i] = QPoint(pixel(matrix[i].dx), pixel(matrix[i].dy));

    // Segments by width; the Strategic shadows are the same lines moved.
    std::array<QList<QLine>, kWidths> segments;
    for (int s = 1; s <= doc.Streets.upper(); ++s) {
        const Street &street = doc.Streets[s];
        QList<QLine> &into = segments[widthIndex(street.thickness)];
        for (int k = 1; k < street.dots.upper(); ++k) {
            const int a = street.dots[k], b = street.dots[k + 1];
            if (a >= 1 && a <= dots && b >= 1 && b <= dots)
                into.append(QLine(at[a], at[b]));
        }
    }

    QList<QLine> links;
    links.reserve(dots * 2);
    for (int i = 1; i <= dots; ++i) {
        for (const qint16 r : matrix[i].r) {
            if (r < 1 || r > dots)
                continue;
            // Held by both dots: the lower one draws it.
            if (r < i && NetworkQueries::AreLinked(doc, r, i))
                continue;
            links.append(QLine(at[i], at[r]));
        }
    }

    QPainter p(&target.image);
    RasterOp::apply(p, RasterOp::Copy);
    p.translate(-target.origin);

    if (doc.MapType == MapVariants::Strategic) {
        QList<QLine> shifted;
        for (int w = 0; w < kWidths; ++w) {
            shifted.clear();
            for (const QLine &l : segments[w])
                shifted.append(l.translated(-2, -2));
            strokeBatch(p, shifted, QColor(130, 150, 130), lineWidth(w));
        }
        for (int w = 0; w < kWidths; ++w) {
            shifted.clear();
            for (const QLine &l : segments[w])
                shifted.append(QLine(l.p1() - QPoint(2, 2), l.p2() - QPoint(1, 1)));
            strokeBatch(p, shifted, QColor(120, 130, 120), lineWidth(w));
        }
    }
    strokeBatch(p, links, QColor(220, 220, 220), 6);
    for (int w = 0; w < kWidths; ++w)
        strokeBatch(p, segments[w], QColor(255, 225, 255), lineWidth(w));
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

void StreetPainter::drawLines(QImage &canvas, const QList<QLine> &lines, const StreetPen &pen)
{
    if (lines.isEmpty())
        return;
    QPainter p(&canvas);
    RasterOp::apply(p, pen.mode);
    p.setPen(pen.qpen());
    for (const QLine &l : lines)
        p.drawLine(l);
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
