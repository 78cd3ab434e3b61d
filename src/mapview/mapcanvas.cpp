// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapcanvas.h"

#include "pictureprefetch.h"
#include "rasterop.h"

#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <cstring>
#include <utility>

namespace moravel {

namespace {

constexpr QImage::Format kFormat = QImage::Format_RGB32;
constexpr int kMaxGrid = 32767;  // the grid's counters are 16-bit

} // namespace

MapCanvas::MapCanvas()
{
    setSize(QSize(551, 240));
}

QColor MapCanvas::fromBgr(BgrColor bgr)
{
    return QColor(bgr & 0xff, (bgr >> 8) & 0xff, (bgr >> 16) & 0xff);
}

void MapCanvas::setSize(QSize size)
{
    size = size.expandedTo(QSize(1, 1));
    if (size == m_size)
        return;
    m_size = size;
    // Sizes come one option at a time while a file is read: none of them
    // is allocated until the canvas is used.
    m_image = QImage();
    dropPatches();
}

void MapCanvas::allocate() const
{
    if (m_image.size() == m_size)
        return;
    dropPatches();
    m_image = QImage(m_size, kFormat);
    m_image.fill(canvasColour());
}

QImage &MapCanvas::imageToClear()
{
    if (m_image.size() != m_size) {
        // A picture of the canvas's size is the cleared canvas: shared, and
        // copied by the first drawing on it.
        dropPatches();
        if (hasPicture() && m_picture.size() == m_size)
            m_image = m_picture;
        else
            m_image = QImage(m_size, kFormat);  // clear() writes every pixel
    }
    return m_image;
}

void MapCanvas::setPicture(const QImage &picture)
{
    m_picture = prepared(picture);
    adoptPicture();
}

void MapCanvas::drawOver(QPoint at, const QImage &pixels)
{
    const QRect part = QRect(at, pixels.size()) & QRect(QPoint(), m_size);
    if (part.isEmpty())
        return;
    allocate();
    // Kept aside up to half a canvas: beyond that its own pixels cost less.
    if (sharesPicture() && m_patchBytes + pixels.sizeInBytes() <= m_image.sizeInBytes() / 2) {
        m_patches.append({at, pixels});
        m_patchBytes += pixels.sizeInBytes();
        return;
    }
    QImage &canvas = image();
    const qsizetype bytes = qsizetype(part.width()) * qsizetype(sizeof(QRgb));
    for (int y = part.top(); y <= part.bottom(); ++y)
        std::memcpy(canvas.scanLine(y) + part.left() * qsizetype(sizeof(QRgb)),
                    pixels.constScanLine(y - at.y()) + (part.left() - at.x()) * qsizetype(sizeof(QRgb)), bytes);
}

void MapCanvas::drawOn(const QRect &mapRect, const std::function<void(QImage &, QPoint)> &draw)
{
    const QRect r = mapRect & QRect(QPoint(), m_size);
    if (r.isEmpty())
        return;
    allocate();
    if (sharesPicture()) {
        // The picture's pixels there with the parts laid over them, in order.
        QImage part = m_image.copy(r);
        const qsizetype px = qsizetype(sizeof(QRgb));
        for (const Patch &patch : std::as_const(m_patches)) {
            const QRect over = r & QRect(patch.at, patch.pixels.size());
            for (int y = over.top(); y <= over.bottom(); ++y)
                std::memcpy(part.scanLine(y - r.top()) + (over.left() - r.left()) * px,
                            patch.pixels.constScanLine(y - patch.at.y()) + (over.left() - patch.at.x()) * px,
                            qsizetype(over.width()) * px);
        }
        draw(part, r.topLeft());
        drawOver(r.topLeft(), part);
        return;
    }
    QImage &canvas = image();
    QImage part(canvas.bits() + r.top() * canvas.bytesPerLine() + r.left() * qsizetype(sizeof(QRgb)), r.width(),
                r.height(), canvas.bytesPerLine(), canvas.format());
    draw(part, r.topLeft());
}

bool MapCanvas::laidOver(const QRect &mapRect) const
{
    return std::any_of(m_patches.cbegin(), m_patches.cend(),
                       [&](const Patch &p) { return QRect(p.at, p.pixels.size()).intersects(mapRect); });
}

void MapCanvas::paint(QPainter &painter, QPoint at, const QRect &source) const
{
    allocate();
    painter.drawImage(at, m_image, source);
    for (const Patch &patch : std::as_const(m_patches)) {
        const QRect over = source & QRect(patch.at, patch.pixels.size());
        if (!over.isEmpty())
            painter.drawImage(at + over.topLeft() - source.topLeft(), patch.pixels, over.translated(-patch.at));
    }
}

void MapCanvas::applyPatches() const
{
    if (m_patches.isEmpty())
        return;
    const QList<Patch> patches = std::exchange(m_patches, {});
    m_patchBytes = 0;
    const QRect whole(QPoint(), m_image.size());
    for (const Patch &patch : patches) {
        const QRect part = QRect(patch.at, patch.pixels.size()) & whole;
        const qsizetype bytes = qsizetype(part.width()) * qsizetype(sizeof(QRgb));
        for (int y = part.top(); y <= part.bottom(); ++y)
            std::memcpy(m_image.scanLine(y) + part.left() * qsizetype(sizeof(QRgb)),
                        patch.pixels.constScanLine(y - patch.at.y())
                            + (part.left() - patch.at.x()) * qsizetype(sizeof(QRgb)),
                        bytes);
    }
}

void MapCanvas::dropPatches() const
{
    m_patches.clear();
    m_patchBytes = 0;
}

void MapCanvas::adoptPicture()
{
    // Cleared, such a canvas would be the picture anyway; every rebuild
    // starts by clearing it.
    if (m_image.size() != m_size && hasPicture() && m_picture.size() == m_size) {
        dropPatches();
        m_image = m_picture;
    }
}

QImage MapCanvas::prepared(QImage picture)
{
    if (picture.isNull())
        return QImage();
    if (!picture.hasAlphaChannel()) {
        // In place where the format allows it and nobody else holds the
        // pixels: a decoded picture is not copied again.
        picture.convertTo(kFormat);
        return picture;
    }
    // Transparent parts show the canvas colour, as behind any picture.
    QImage composed(picture.size(), kFormat);
    composed.fill(canvasColour());
    QPainter p(&composed);
    p.drawImage(0, 0, picture);
    p.end();
    return composed;
}

qint64 MapCanvas::heldBytes() const
{
    qint64 bytes = m_image.sizeInBytes() + m_patchBytes;
    if (hasPicture() && m_picture.constBits() != m_image.constBits())
        bytes += m_picture.sizeInBytes();
    return bytes;
}

void MapCanvas::allowLargePictures()
{
    if (QImageReader::allocationLimit() != 0 && QImageReader::allocationLimit() < 4096)
        QImageReader::setAllocationLimit(4096);
}

QImage MapCanvas::readPicture(const QString &fileName)
{
    return readPicture(fileName, {});
}

QImage MapCanvas::readPicture(const QString &fileName, const std::function<void(QSize)> &sized)
{
    QImageReader reader(fileName);
    reader.setDecideFormatFromContent(true);
    if (sized)
        sized(reader.size());
    return prepared(reader.read());
}

bool MapCanvas::loadPicture(const QString &fileName)
{
    std::optional<QImage> picture = m_prefetch ? m_prefetch->take(fileName) : std::nullopt;
    if (!picture) {
        allowLargePictures();
        picture = readPicture(fileName);
    }
    if (picture->isNull())
        return false;
    m_picture = std::move(*picture);
    adoptPicture();
    return true;
}

void MapCanvas::clear(QImage &target, QPoint origin) const
{
    // Still the picture itself (see imageToClear): nothing to do. A canvas
    // with pixels of its own keeps them and is copied into, which is far
    // cheaper than letting them go and allocating anew at the next drawing.
    if (&target == &m_image && hasPicture() && m_image.constBits() == m_picture.constBits())
        return;
    const QRect part = QRect(origin, target.size()) & QRect(QPoint(), m_size);
    const QRgb back = canvasColour().rgb();
    const QRect pictured = hasPicture() ? part & QRect(QPoint(), m_picture.size()) : QRect();
    for (int y = part.top(); y <= part.bottom(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(target.scanLine(y - origin.y())) - origin.x();
        int x = part.left();
        if (y >= pictured.top() && y <= pictured.bottom() && !pictured.isEmpty()) {
            const auto *from = reinterpret_cast<const QRgb *>(m_picture.constScanLine(y));
            std::memcpy(line + x, from + x, size_t(pictured.width()) * sizeof(QRgb));
            x = pictured.right() + 1;
        }
        std::fill(line + x, line + part.right() + 1, back);
    }
}

void MapCanvas::fillBase(QImage &target, QPoint origin, QColor colour) const
{
    QPainter p(&target);
    p.translate(-origin);
    RasterOp::apply(p, RasterOp::Copy);
    p.fillRect(QRect(1, 1, m_size.width() - 1, m_size.height() - 1), colour);
}

void MapCanvas::tile(QImage &target, QPoint origin, const QImage &tile) const
{
    if (tile.isNull())
        return;
    QPainter p(&target);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.translate(-origin);
    p.setClipRect(QRect(QPoint(), m_size));
    const QRect part = QRect(origin, target.size());
    const int th = tile.height(), tw = tile.width();
    // Only the tiles that reach the part shown, on the grid that starts at (1, 1).
    const int firstY = 1 + qMax(0, (part.top() - 1) / th - 1) * th;
    const int firstX = 1 + qMax(0, (part.left() - 1) / tw - 1) * tw;
    for (int y = firstY; y <= qMin(m_size.height(), part.bottom() + 1); y += th)
        for (int x = firstX; x <= qMin(m_size.width(), part.right() + 1); x += tw)
            p.drawImage(x, y, tile);
}

void MapCanvas::invert()
{
    RasterOp::invert(image());
}

void MapCanvas::drawGrid(QImage &target, QPoint origin) const
{
    // A width-2 line at x covers columns x - 1 and x. Vertical lines first,
    // then horizontal ones, so their crossings cancel as separate figures do.
    const QColor green(0, 255, 0);
    const int w = qMin(m_size.width(), kMaxGrid), h = qMin(m_size.height(), kMaxGrid);
    const QRect part = QRect(origin, target.size()) & QRect(QPoint(), m_size);
    if (part.isEmpty())
        return;
    const int ox = origin.x(), oy = origin.y();
    for (int x = 0; x <= w; x += GridSpacing)
        if (x + 1 > part.left() && x - 1 <= part.right())
            RasterOp::notXorRect(target, qMax(x - 1, part.left()) - ox, part.top() - oy,
                                 qMin(x + 1, part.right() + 1) - ox, part.bottom() + 1 - oy, green);
    for (int y = 0; y <= h; y += GridSpacing)
        if (y + 1 > part.top() && y - 1 <= part.bottom())
            RasterOp::notXorRect(target, part.left() - ox, qMax(y - 1, part.top()) - oy,
                                 part.right() + 1 - ox, qMin(y + 1, part.bottom() + 1) - oy, green);
}

void MapCanvas::drawRing(QPoint centre, int radius)
{
    QPainter p(&image());
    RasterOp::apply(p, RasterOp::NotXor);
    p.setPen(QPen(QColor(80, 200, 50), 5, Qt::SolidLine));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre, radius, radius);
}

} // namespace moravel
