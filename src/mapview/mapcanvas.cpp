#include "mapcanvas.h"

#include "rasterop.h"

#include <QImageReader>
#include <QPainter>

#include <cstring>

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
    if (size == m_image.size())
        return;
    m_image = QImage(size, kFormat);
    m_image.fill(canvasColour());
}

void MapCanvas::setPicture(const QImage &picture)
{
    if (picture.isNull()) {
        m_picture = QImage();
        return;
    }
    if (!picture.hasAlphaChannel()) {
        m_picture = picture.convertToFormat(kFormat);
        return;
    }
    // Transparent parts show the canvas colour, as behind any picture.
    QImage composed(picture.size(), kFormat);
    composed.fill(canvasColour());
    QPainter p(&composed);
    p.drawImage(0, 0, picture);
    p.end();
    m_picture = composed;
}

bool MapCanvas::loadPicture(const QString &fileName)
{
    // Map pictures are large; the reader's default limit would refuse them.
    if (QImageReader::allocationLimit() != 0 && QImageReader::allocationLimit() < 4096)
        QImageReader::setAllocationLimit(4096);
    QImageReader reader(fileName);
    reader.setDecideFormatFromContent(true);
    const QImage picture = reader.read();
    if (picture.isNull())
        return false;
    setPicture(picture);
    return true;
}

void MapCanvas::clear()
{
    const int w = m_image.width(), h = m_image.height();
    const QRgb back = canvasColour().rgb();
    const int rows = hasPicture() ? qMin(h, m_picture.height()) : 0;
    const int cols = hasPicture() ? qMin(w, m_picture.width()) : 0;
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(m_image.scanLine(y));
        int x = 0;
        if (y < rows) {
            std::memcpy(line, m_picture.constScanLine(y), size_t(cols) * sizeof(QRgb));
            x = cols;
        }
        std::fill(line + x, line + w, back);
    }
}

void MapCanvas::fillBase(QColor colour)
{
    QPainter p(&m_image);
    RasterOp::apply(p, RasterOp::Copy);
    p.fillRect(QRect(1, 1, m_image.width() - 1, m_image.height() - 1), colour);
}

void MapCanvas::tile(const QImage &tile)
{
    if (tile.isNull())
        return;
    QPainter p(&m_image);
    p.setRenderHint(QPainter::Antialiasing, false);
    const int th = tile.height(), tw = tile.width();
    for (int y = 1; y <= m_image.height(); y += th)
        for (int x = 1; x <= m_image.width(); x += tw)
            p.drawImage(x, y, tile);
}

void MapCanvas::invert()
{
    RasterOp::invert(m_image);
}

void MapCanvas::drawGrid()
{
    // A width-2 line at x covers columns x - 1 and x. Vertical lines first,
    // then horizontal ones, so their crossings cancel as separate figures do.
    const QColor green(0, 255, 0);
    const int w = qMin(m_image.width(), kMaxGrid), h = qMin(m_image.height(), kMaxGrid);
    for (int x = 0; x <= w; x += GridSpacing)
        RasterOp::notXorRect(m_image, x - 1, 0, x + 1, m_image.height(), green);
    for (int y = 0; y <= h; y += GridSpacing)
        RasterOp::notXorRect(m_image, 0, y - 1, m_image.width(), y + 1, green);
}

void MapCanvas::drawRing(QPoint centre, int radius)
{
    QPainter p(&m_image);
    RasterOp::apply(p, RasterOp::NotXor);
    p.setPen(QPen(QColor(80, 200, 50), 5, Qt::SolidLine));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre, radius, radius);
}

} // namespace moravel
