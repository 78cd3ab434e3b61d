// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QImage>
#include <QPoint>
#include <QRect>

class QPainter;

namespace moravel {

class IconLayer;

// The object icons of a zoomed-out map, composed once into square tiles and
// drawn from them. Zoomed out, icons keep their screen size while the map
// shrinks, so a screen holds thousands of them piled up: composing them
// once per zoom and then copying a few tiles per paint keeps a paint as
// cheap as at natural size. The tiles live in the zoomed map's own pixels
// (the view's whole-pixel offset added when drawn), so scrolling reuses
// them. Which icon lies in front stays as the layer says. Owned by the map
// scene; the layer's change log tells which tiles to compose again.
class IconTileCache
{
public:
    static constexpr int TileSide = 256;

    // Paints the icons over the screen part `exposed` of a view zoomed by
    // `zoom` whose map origin lies at `offset`, as IconLayer::paint would.
    void paint(QPainter &painter, IconLayer &icons, const QRect &exposed, QPoint offset, double zoom);
    // Off: paint() draws the icons one by one, as the layer does.
    void setEnabled(bool on);
    bool enabled() const { return m_enabled; }
    void clear();
    int tileCount() const { return int(m_tiles.size()); }
    qint64 heldBytes() const;

private:
    static quint64 key(int column, int row) { return (quint64(quint32(column)) << 32) | quint32(row); }
    // Drops the tiles the layer's changes since the last paint reach.
    void follow(const IconLayer &icons, double zoom);
    QImage compose(IconLayer &icons, QPoint origin, double zoom) const;

    bool m_enabled = true;
    double m_zoom = 0;
    quint64 m_revision = 0;
    // Null: the tile holds no icon.
    QHash<quint64, QImage> m_tiles;
};

} // namespace moravel
