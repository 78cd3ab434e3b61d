// SPDX-License-Identifier: GPL-3.0-or-later
#include "routepainter.h"

#include "mapview/mapcanvas.h"
#include "mapview/rasterop.h"
#include "mapview/segmentclip.h"

#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>

namespace moravel {

namespace {

// The image's map area widened by more than a joint or cap of this width
// can reach, so clipping changes no pixel of the image.
QRectF boundsFor(const QImage &image, QPoint origin, int width)
{
    const double margin = 4.0 * width + 8.0;
    return QRectF(origin, image.size()).adjusted(-margin, -margin, margin, margin);
}

QPen routePen(QColor colour, int width)
{
    return QPen(colour, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
}

void begin(QPainter &p, QColor colour, int width)
{
    RasterOp::apply(p, RasterOp::NotXor);
    p.setPen(routePen(colour, width));
    p.setBrush(Qt::NoBrush);
}

struct Edge
{
    double top, bottom;  // top < bottom
    double x;            // at `top`
    double slope;        // dx / dy
    int dir;
};

// Not-xor of the pixels whose centres lie inside the outline (non-zero
// winding), row by row. A pixel's centre is its integer coordinate, so a
// line of odd width lies centred on the row of its corners. Raster-op fills
// of complex shapes through QPainter are several times slower.
void notXorFill(QImage &image, const QPainterPath &outline, QRgb pen)
{
    QVarLengthArray<Edge, 256> edges;
    for (const QPolygonF &polygon : outline.toSubpathPolygons()) {
        for (qsizetype i = 0; i < polygon.size(); ++i) {
            QPointF a = polygon[i], b = polygon[(i + 1) % polygon.size()];
            if (a.y() == b.y())
                continue;
            int dir = 1;
            if (a.y() > b.y()) {
                std::swap(a, b);
                dir = -1;
            }
            edges.append(Edge{a.y(), b.y(), a.x(), (b.x() - a.x()) / (b.y() - a.y()), dir});
        }
    }
    if (edges.isEmpty())
        return;
    std::sort(edges.begin(), edges.end(), [](const Edge &a, const Edge &b) { return a.top < b.top; });
    double bottom = edges.first().bottom;
    for (const Edge &e : edges)
        bottom = std::max(bottom, e.bottom);
    const int firstRow = std::max(0, int(std::ceil(edges.first().top)));
    const int lastRow = std::min(image.height() - 1, int(std::ceil(bottom)) - 1);
    const int width = image.width();
    const quint32 flip = ~pen & 0x00ffffffu;  // not (pen xor dest) = dest xor not pen

    struct Crossing
    {
        double x;
        int dir;
    };
    QVarLengthArray<int, 64> active;
    QVarLengthArray<Crossing, 64> crossings;
    qsizetype next = 0;
    for (int y = firstRow; y <= lastRow; ++y) {
        while (next < edges.size() && edges[next].top <= y)
            active.append(int(next++));
        crossings.clear();
        for (qsizetype k = 0; k < active.size();) {
            const Edge &e = edges[active[k]];
            if (e.bottom <= y) {
                active[k] = active.back();
                active.pop_back();
                continue;
            }
            const Crossing c{e.x + (y - e.top) * e.slope, e.dir};
            qsizetype j = crossings.size();  // few crossings a row: insertion sort
            crossings.append(c);
            while (j > 0 && crossings[j - 1].x > c.x) {
                crossings[j] = crossings[j - 1];
                --j;
            }
            crossings[j] = c;
            ++k;
        }
        auto *line = reinterpret_cast<quint32 *>(image.scanLine(y));
        const auto *ahead = y + 8 < image.height() ? reinterpret_cast<const quint32 *>(image.constScanLine(y + 8)) : nullptr;
        int winding = 0;
        double start = 0;
        for (const Crossing &c : crossings) {
            const int before = winding;
            winding += c.dir;
            if (before == 0 && winding != 0) {
                start = c.x;
            } else if (before != 0 && winding == 0) {
                const int x0 = std::max(0, int(std::ceil(start)));
                const int x1 = std::min(width, int(std::ceil(c.x)));
                // The rows are far apart in memory: ask for the one coming.
                if (ahead && x0 < width)
                    __builtin_prefetch(ahead + x0, 1);
                for (int x = x0; x < x1; ++x)
                    line[x] ^= flip;
            }
        }
    }
}

bool xorFillable(const QImage &image)
{
    switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return true;
    default:
        return false;
    }
}

} // namespace

QList<QList<QPointF>> RoutePainter::clipped(const QList<MapPoint> &corners, const QRectF &bounds, QPoint origin)
{
    QList<QList<QPointF>> pieces;
    QList<QPointF> piece;
    const QPointF shift(origin);
    auto endPiece = [&] {
        if (piece.size() >= 2)
            pieces.append(piece);
        piece.clear();
    };
    for (qsizetype k = 0; k + 1 < corners.size(); ++k) {
        const QPointF a(corners[k].x, corners[k].y), b(corners[k + 1].x, corners[k + 1].y);
        double t0 = 0, t1 = 1;
        if (!SegmentClip::parameters(a, b, bounds, &t0, &t1)) {
            endPiece();
            continue;
        }
        const QPointF d = b - a;
        if (t0 > 0) {
            endPiece();
            piece.append(a + d * t0 - shift);
        } else if (piece.isEmpty()) {
            piece.append(a - shift);
        }
        if (t1 < 1) {
            piece.append(a + d * t1 - shift);
            endPiece();
        } else {
            piece.append(b - shift);
        }
    }
    endPiece();
    return pieces;
}

QList<QRect> RoutePainter::areas(const RouteFigure &figure)
{
    // As far as a joint or cap of the width reaches, as boundsFor() assumes.
    const int margin = 4 * figure.width + 8;
    QList<QRect> areas;
    for (qsizetype k = 1; k < figure.corners.size(); ++k) {
        const MapPoint a = figure.corners.at(k - 1), b = figure.corners.at(k);
        areas += QRect(QPoint(a.x, a.y), QPoint(b.x, b.y)).normalized().adjusted(-margin, -margin, margin, margin);
    }
    return areas;
}

void RoutePainter::draw(QImage &image, QPoint origin, const RouteFigure &figure)
{
    if (figure.corners.size() < 2 || image.isNull())
        return;
    const QList<QList<QPointF>> pieces = clipped(figure.corners, boundsFor(image, origin, figure.width), origin);
    if (pieces.isEmpty())
        return;
    const QColor colour = MapCanvas::fromBgr(figure.colour);
    if (!xorFillable(image)) {
        QPainter p(&image);
        begin(p, colour, figure.width);
        for (const QList<QPointF> &piece : pieces)
            p.drawPolyline(piece.constData(), int(piece.size()));
        return;
    }
    // One outline for all pieces: where the route crosses itself a pixel is
    // still changed once.
    QPainterPath path;
    for (const QList<QPointF> &piece : pieces) {
        path.moveTo(piece.first());
        for (qsizetype k = 1; k < piece.size(); ++k)
            path.lineTo(piece[k]);
    }
    QPainterPathStroker stroker;
    stroker.setWidth(figure.width);
    stroker.setCapStyle(Qt::FlatCap);
    stroker.setJoinStyle(Qt::MiterJoin);
    notXorFill(image, stroker.createStroke(path), colour.rgb());
}

void RoutePainter::drawConstructionLine(QImage &image, MapPoint corner, MapPoint previous, BgrColor colour)
{
    const QList<QList<QPointF>> pieces = clipped({corner, previous}, boundsFor(image, QPoint(), ConstructionWidth), QPoint());
    if (pieces.isEmpty())
        return;
    QPainter p(&image);
    begin(p, MapCanvas::fromBgr(colour), ConstructionWidth);
    p.drawLine(pieces.first().first(), pieces.first().last());
}

void RoutePainter::drawCornerCircle(QImage &image, MapPoint corner)
{
    const QRectF near = boundsFor(image, QPoint(), ConstructionWidth);
    if (!near.contains(QPointF(corner.x, corner.y)))
        return;
    QPainter p(&image);
    begin(p, cornerColour(), ConstructionWidth);
    p.drawEllipse(QPointF(corner.x, corner.y), CornerRadius, CornerRadius);
}

void RoutePainter::drawConstruction(QImage &image, const QList<MapPoint> &corners, BgrColor colour)
{
    const QRectF near = boundsFor(image, QPoint(), ConstructionWidth);
    QPainter p(&image);
    // Each primitive on its own, as the presses drew them: under not-xor the
    // order does not matter, so the result is the one the presses left.
    begin(p, cornerColour(), ConstructionWidth);
    for (const MapPoint &c : corners)
        if (near.contains(QPointF(c.x, c.y)))
            p.drawEllipse(QPointF(c.x, c.y), CornerRadius, CornerRadius);
    p.setPen(routePen(MapCanvas::fromBgr(colour), ConstructionWidth));
    for (qsizetype k = 0; k + 1 < corners.size(); ++k) {
        // From the later corner back, as a press draws it.
        const QList<QList<QPointF>> pieces = clipped({corners[k + 1], corners[k]}, near, QPoint());
        if (!pieces.isEmpty())
            p.drawLine(pieces.first().first(), pieces.first().last());
    }
}

} // namespace moravel
