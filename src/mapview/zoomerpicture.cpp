// SPDX-License-Identifier: GPL-3.0-or-later
#include "zoomerpicture.h"

#include "iconlayer.h"
#include "mapcanvas.h"
#include "rasterop.h"

#include <QImage>
#include <QPainter>

namespace moravel {

void ZoomerPicture::View(QImage &target, const QImage &canvas, IconLayer &icons, const QRect &source)
{
    if (target.isNull() || source.isEmpty())
        return;
    target.fill(MapCanvas::canvasColour());
    QPainter p(&target);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // Map pixels onto picture pixels; only the part on the canvas is read,
    // so a zoom far out costs no copy of the map.
    p.scale(double(target.width()) / source.width(), double(target.height()) / source.height());
    p.translate(-source.topLeft());
    const QRect onCanvas = source & canvas.rect();
    if (!onCanvas.isEmpty())
        p.drawImage(onCanvas.topLeft(), canvas, onCanvas);
    RasterOp::apply(p, RasterOp::And);
    for (int n : icons.visibleIn(QRectF(source))) {
        const MapIcon &icon = icons.icon(n);
        const QRect r = icon.shownRect();
        const QImage &stamp = icons.pictures().stamp(icon.picture, r.size());
        if (!stamp.isNull())
            p.drawImage(r.topLeft(), stamp);
    }
}

} // namespace moravel
