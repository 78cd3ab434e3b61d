// SPDX-License-Identifier: GPL-3.0-or-later
#include "navigatorpicture.h"

#include "iconlayer.h"
#include "mapcanvas.h"
#include "rasterop.h"

#include <QList>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace moravel {

namespace {

// Keeps an untouched base image and a working image of the same size, into which the canvas copy,
// dots and ripples are drawn. Drawing accumulates until clear() brings the base back. Both images
// use this 32-bit format, so rows can be written directly as QRgb values.
constexpr QImage::Format kFormat = QImage::Format_RGB32;

// The pixels of a circle of radius 1 around its centre, as the raster
// painter draws one with a one-pixel pen: the four neighbours.
constexpr QPoint kDot[] = {{0, -1}, {-1, 0}, {1, 0}, {0, 1}};

} // namespace

NavigatorPicture::NavigatorPicture(const QImage &base)
{
    if (base.isNull()) {
        m_base = QImage(defaultSize(), kFormat);
        m_base.fill(MapCanvas::canvasColour());
    } else if (base.hasAlphaChannel()) {
        // The format has no alpha, so transparent parts are flattened onto the canvas colour.
        m_base = QImage(base.size(), kFormat);
        m_base.fill(MapCanvas::canvasColour());
        QPainter(&m_base).drawImage(0, 0, base);
    } else {
        m_base = base.convertToFormat(kFormat);
    }
    m_image = m_base;
}

void NavigatorPicture::clear()
{
    // The assignment shares the pixels; the next write to m_image detaches it, which leaves m_base
    // intact.
    m_image = m_base;
}

void NavigatorPicture::copyCanvas(const QImage &canvas)
{
    // Rows are read as QRgb below, so other depths are refused.
    if (canvas.isNull() || canvas.depth() != 32 || m_image.isNull())
        return;
    const int w = m_image.width(), h = m_image.height();
    const int cw = canvas.width(), ch = canvas.height();
    // Each picture pixel takes the canvas pixel under its centre.
    QList<int> columns(w);
    // With cw 2000 and w 200, column 0 reads canvas column 5 and column 199 reads 1995.
    for (int x = 0; x < w; ++x)
        columns[x] = std::min(cw - 1, int((x + 0.5) * cw / w));
    m_image.detach();
    for (int y = 0; y < h; ++y) {
        const int sy = std::min(ch - 1, int((y + 0.5) * ch / h));
        const auto *src = reinterpret_cast<const QRgb *>(canvas.constScanLine(sy));
        auto *dest = reinterpret_cast<QRgb *>(m_image.scanLine(y));
        for (int x = 0; x < w; ++x)
            dest[x] = src[columns[x]] | 0xff000000u;
    }
}

void NavigatorPicture::drawPoints(const IconLayer &icons, QColor colour, double kx, double ky, bool keepPicture)
{
    if (!keepPicture)
        clear();
    // Tested after clearing, so old dots go even when there is no usable scale.
    if (kx <= 0 || ky <= 0)
        return;
    const QRgb pen = colour.rgb() | 0xff000000u;
    const QRect bounds = m_image.rect();
    // Fetched after clear(), which replaces the buffer; bits() also detaches from m_base.
    uchar *bits = m_image.bits();
    const qsizetype stride = m_image.bytesPerLine();
    // Thousands of dots: written straight into the scan lines.
    for (int n = 1; n <= icons.upper(); ++n) {
        if (!icons.exists(n))
            continue;
        const MapIcon &icon = icons.icon(n);
        if (!icon.visible)
            continue;
        // The icon's corner is used, not its centre: left 437 with kx 10 gives 44.
        const QPoint centre(int(std::lround(icon.rect.left() / kx)), int(std::lround(icon.rect.top() / ky)));
        for (const QPoint d : kDot) {
            const QPoint p = centre + d;
            // Clips each pixel by itself, so a dot on the border is drawn in part and nothing is
            // written outside its row.
            if (bounds.contains(p))
                reinterpret_cast<QRgb *>(bits + p.y() * stride)[p.x()] = pen;
        }
    }
}

void NavigatorPicture::SpreadWave(int x, int y)
{
    // The radius outlives clear() and is shared by all centres, so a new ripple continues from the
    // last one's radius.
    m_waveRadius = qint16(m_waveRadius + 2);
    QPainter p(&m_image);
    RasterOp::apply(p, RasterOp::NotMaskPen);
    p.setPen(QPen(waveColour(), 1));
    p.setBrush(Qt::NoBrush);
    const QPointF centre(x, y);
    // The smaller circle repeats the previous pulse's larger one: radius 4 draws 4 and 2, then 6
    // draws 6 and 4. Only the very first pulse reaches 0.
    for (const int r : {int(m_waveRadius), m_waveRadius - 2}) {
        if (r > 0)
            p.drawEllipse(centre, r, r);
        else if (r == 0)
            p.drawPoint(centre);  // a circle of no radius is its centre
    }
    p.end();
    if (m_waveRadius > 14)
        m_waveRadius = 1;
}

} // namespace moravel
