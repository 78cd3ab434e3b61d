// SPDX-License-Identifier: GPL-3.0-or-later
#include "icontilecache.h"

#include "iconlayer.h"

#include <QPainter>

#include <cmath>

namespace moravel {

namespace {

// Up to 64 MB: a few screens of tiles, or all of a large map zoomed to 1/2
// and below; panning further composes again.
constexpr qsizetype kMostTiles = 256;

// Rounds down for negative values as well, so that each tile covers 256 pixels: -1 gives -(256 /
// 256) = -1 and -257 gives -(512 / 256) = -2. Plain division would put -1 into tile 0.
int tileOf(int v)
{
    return v >= 0 ? v / IconTileCache::TileSide : -((-v + IconTileCache::TileSide - 1) / IconTileCache::TileSide);
}

} // namespace

void IconTileCache::setEnabled(bool on)
{
    m_enabled = on;
    if (!on)
        clear();
}

void IconTileCache::clear()
{
    m_tiles.clear();
    m_zoom = 0;
}

qint64 IconTileCache::heldBytes() const
{
    qint64 bytes = 0;
    for (const QImage &tile : m_tiles)
        bytes += tile.sizeInBytes();
    return bytes;
}

// Has to run before paint() looks up tiles, which it then takes as current. A new zoom drops them
// all, because their keys count pixels at the old one.
void IconTileCache::follow(const IconLayer &icons, double zoom)
{
    if (zoom != m_zoom) {
        m_tiles.clear();
        m_zoom = zoom;
    } else if (icons.revision() != m_revision && !m_tiles.isEmpty()) {
        QList<QRectF> changed;
        if (!icons.changesSince(m_revision, changed)) {
            m_tiles.clear();
        } else {
            for (const QRectF &rect : std::as_const(changed)) {
                // A pixel to spare for the rounding of the icon's place.
                const QRect r = IconLayer::zoomedScreenRect(rect, zoom).adjusted(-1, -1, 1, 1);
                // A change can straddle tiles: one from column 250 to 260 removes tiles 0 and 1.
                for (int row = tileOf(r.top()); row <= tileOf(r.bottom()); ++row)
                    for (int column = tileOf(r.left()); column <= tileOf(r.right()); ++column)
                        m_tiles.remove(key(column, row));
            }
        }
    }
    // Also taken when no tiles are held: there is nothing stale then, and the next ones are
    // composed from this revision.
    m_revision = icons.revision();
}

// The tile's square is taken back to map pixels: at zoom 0.5 the tile at x = 256 covers the map
// from 512 to 1024. A tile without icons comes back null but is still stored by paint(), so it
// costs no pixels and is not composed again.
QImage IconTileCache::compose(IconLayer &icons, QPoint origin, double zoom) const
{
    QImage tile(TileSide, TileSide, QImage::Format_ARGB32_Premultiplied);
    tile.fill(Qt::transparent);
    QPainter p(&tile);
    const QRectF mapRect(QPointF(origin) / zoom, QSizeF(TileSide, TileSide) / zoom);
    const int drawn = icons.paint(p, mapRect, -origin, zoom);
    p.end();
    return drawn > 0 ? tile : QImage();
}

void IconTileCache::paint(QPainter &painter, IconLayer &icons, const QRect &exposed, QPoint offset, double zoom)
{
    const QRectF mapRect(QPointF(exposed.topLeft() - offset) / zoom, QSizeF(exposed.size()) / zoom);
    if (!m_enabled) {
        icons.paint(painter, mapRect, offset, zoom);
        return;
    }
    follow(icons, zoom);
    const QRect area = exposed.translated(-offset);  // in the zoomed map's pixels
    if (area.isEmpty())
        return;
    const int c0 = tileOf(area.left()), c1 = tileOf(area.right());
    const int r0 = tileOf(area.top()), r1 = tileOf(area.bottom());
    // Tiles in view that are already held count twice here, so the clearing can start early. Those
    // in view are kept whatever their number, so a very large view may hold more than kMostTiles.
    if (m_tiles.size() + qsizetype(c1 - c0 + 1) * (r1 - r0 + 1) > kMostTiles) {
        // Keep what this paint shows.
        for (auto it = m_tiles.begin(); it != m_tiles.end();) {
            // The casts through qint32 bring back the sign: column -1 is stored as 0xffffffff.
            const int column = int(qint32(it.key() >> 32)), row = int(qint32(it.key() & 0xffffffffu));
            if (column < c0 || column > c1 || row < r0 || row > r1)
                it = m_tiles.erase(it);
            else
                ++it;
        }
    }
    for (int row = r0; row <= r1; ++row)
        for (int column = c0; column <= c1; ++column) {
            const QPoint origin(column * TileSide, row * TileSide);
            auto it = m_tiles.find(key(column, row));
            if (it == m_tiles.end())
                it = m_tiles.insert(key(column, row), compose(icons, origin, zoom));
            if (it->isNull())
                continue;
            const QRect part = QRect(origin, QSize(TileSide, TileSide)) & area;
            painter.drawImage(part.topLeft() + offset, *it, part.translated(-origin));
        }
}

} // namespace moravel
