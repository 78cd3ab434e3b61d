// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A map view on a small city for the Navigator, the Zoomer and the map's
// pictures: a 2000 x 1720 map (ten map pixels to one Navigator pixel), a
// canvas of 8 x 8 blocks of their own colours, so that a shifted or wrongly
// scaled copy shows, and shop icons (30 x 30, red inside a white frame).
#include "cityview.h"

#include <QImage>

#include <cmath>

namespace moravel::test {

constexpr int kBlock = 8;

inline QRgb blockColour(int bx, int by)
{
    return qRgb((bx * 37 + 20) & 0xff, (by * 53 + 40) & 0xff, ((bx + 3 * by) * 11 + 60) & 0xff);
}

// The canvas colour at a map point.
inline QRgb blockAt(QPointF map)
{
    return blockColour(int(std::floor(map.x() / kBlock)), int(std::floor(map.y() / kBlock)));
}

inline void paintBlocks(QImage &canvas)
{
    for (int y = 0; y < canvas.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(canvas.scanLine(y));
        for (int x = 0; x < canvas.width(); ++x)
            line[x] = blockColour(x / kBlock, y / kBlock);
    }
}

// What an AND stamp of the shop's red inside leaves of a pixel.
inline QRgb stampedRed(QRgb under)
{
    return qRgb(qRed(under), 0, 0);
}

struct NavigatorFixture : CityView
{
    explicit NavigatorFixture(QSize map = QSize(2000, 1720), QSize viewport = QSize(400, 300))
        : CityView(map, viewport)
    {
    }

    int addShop(float x, float y) { return f.addObject(QStringLiteral("Shop"), QStringLiteral("Shop"), x, y); }
    int addHidden(float x, float y) { return f.addObject(QStringLiteral("Hidden"), QStringLiteral("Hidden"), x, y); }

    // Icons from the document, a rebuild (which sets their visibility),
    // then the blocks on the canvas.
    void ready()
    {
        view->rebuildIcons();
        view->reDraw();
        paintBlocks(view->canvas());
    }
};

} // namespace moravel::test
