// SPDX-License-Identifier: GPL-3.0-or-later
#include "iconstamps.h"

#include "iconlayer.h"

#include <QHash>
#include <QImage>
#include <QPainter>

namespace moravel {

// Cuts each icon's rectangle to the target and ANDs the stamp's pixels into the target's own. AND
// gives the same result in any order, so overlapping icons need no sorting here.
void IconStamps::stamp(IconLayer &icons, QImage &target, QPoint origin)
{
    if (target.isNull() || target.depth() != 32)
        return;
    const QRect bounds(origin, target.size());
    uchar *bits = target.bits();
    const qsizetype stride = target.bytesPerLine();
    for (int n : icons.visibleIn(QRectF(bounds))) {
        const MapIcon &icon = icons.icon(n);
        const QRect r = icon.shownRect();
        const QImage &picture = icons.pictures().stamp(icon.picture, r.size());
        const QRect area = r & bounds;
        if (picture.isNull() || area.isEmpty())
            continue;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            // Target rows count from `origin`, stamp rows from the icon's top. With origin y 512
            // and an icon whose top is at 500, y = 512 is row 0 of the target and row 12 of the
            // stamp.
            auto *dest = reinterpret_cast<QRgb *>(bits + (y - origin.y()) * stride) + (area.left() - origin.x());
            const auto *src = reinterpret_cast<const QRgb *>(picture.constScanLine(y - r.top())) + (area.left() - r.left());
            for (int i = 0, w = area.width(); i < w; ++i)
                dest[i] &= src[i];
        }
    }
}

void IconStamps::paint(IconLayer &icons, QPainter &painter, const QRect &mapRect)
{
    // One keyed copy per picture and size: a type's icons share it.
    QHash<QPair<int, QPair<int, int>>, QImage> keyed;
    for (int n : icons.visibleIn(QRectF(mapRect))) {
        const MapIcon &icon = icons.icon(n);
        const QRect r = icon.shownRect();
        const auto key = qMakePair(icon.picture, qMakePair(r.width(), r.height()));
        auto it = keyed.find(key);
        if (it == keyed.end()) {
            // The conversion makes a separate image with an alpha channel, so clearing pixels
            // below leaves the shared stamp as it is.
            QImage picture = icons.pictures().stamp(icon.picture, r.size()).convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < picture.height(); ++y) {
                auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
                // The top byte is masked off so that colour alone decides: 0xffffffff becomes
                // transparent, 0xfffffffe stays opaque.
                for (int x = 0; x < picture.width(); ++x)
                    if ((line[x] & 0xffffff) == 0xffffff)
                        line[x] = 0;
            }
            it = keyed.insert(key, picture);
        }
        if (!it->isNull())
            painter.drawImage(r, *it);
    }
}

} // namespace moravel
