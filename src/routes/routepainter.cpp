#include "routepainter.h"

#include "mapview/mapcanvas.h"
#include "mapview/rasterop.h"

#include <QPainter>

#include <algorithm>

namespace moravel {

namespace {

// Liang-Barsky: the part of segment a-b inside `r` as parameters t0 <= t1.
bool clipSegment(QPointF a, QPointF b, const QRectF &r, double *t0, double *t1)
{
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - r.left(), r.right() - a.x(), a.y() - r.top(), r.bottom() - a.y()};
    double lo = 0, hi = 1;
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            lo = std::max(lo, t);
        else
            hi = std::min(hi, t);
        if (lo > hi)
            return false;
    }
    *t0 = lo;
    *t1 = hi;
    return true;
}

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
        if (!clipSegment(a, b, bounds, &t0, &t1)) {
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

void RoutePainter::draw(QImage &image, QPoint origin, const RouteFigure &figure)
{
    if (figure.corners.size() < 2 || image.isNull())
        return;
    const QList<QList<QPointF>> pieces = clipped(figure.corners, boundsFor(image, origin, figure.width), origin);
    if (pieces.isEmpty())
        return;
    QPainter p(&image);
    begin(p, MapCanvas::fromBgr(figure.colour), figure.width);
    for (const QList<QPointF> &piece : pieces)
        p.drawPolyline(piece.constData(), int(piece.size()));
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
