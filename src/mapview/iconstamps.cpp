// SPDX-License-Identifier: GPL-3.0-or-later
#include "iconstamps.h"

#include "iconlayer.h"

#include <QImage>

namespace moravel {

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
            auto *dest = reinterpret_cast<QRgb *>(bits + (y - origin.y()) * stride) + (area.left() - origin.x());
            const auto *src = reinterpret_cast<const QRgb *>(picture.constScanLine(y - r.top())) + (area.left() - r.left());
            for (int i = 0, w = area.width(); i < w; ++i)
                dest[i] &= src[i];
        }
    }
}

} // namespace moravel
