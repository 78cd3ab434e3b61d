// SPDX-License-Identifier: GPL-3.0-or-later
#include "layoutmappicture.h"

#include "iconstamps.h"
#include "mapcanvas.h"
#include "mapscene.h"

#include <QPainter>

namespace moravel {

namespace {

// The order matters: the fill gives the scene a defined background, and the stamps come last
// because they AND into the pixels already there.
void renderInto(MapScene &scene, QImage &image, QPoint origin, bool withoutVectorLayers)
{
    image.fill(MapCanvas::canvasColour());
    scene.render(image, origin, withoutVectorLayers);
    if (!withoutVectorLayers)
        IconStamps::stamp(scene.icons(), image, origin);
}

QImage renderPart(MapScene &scene, const QRect &part, bool withoutVectorLayers)
{
    QImage image(part.size(), QImage::Format_RGB32);
    renderInto(scene, image, part.topLeft(), withoutVectorLayers);
    return image;
}

} // namespace

QImage LayoutMapPicture::render(MapScene &scene, const QRect &mapRect, QSize size, bool withoutVectorLayers)
{
    if (mapRect.isEmpty() || size.isEmpty())
        return QImage();
    // One side that is not smaller is enough: a 1000 x 800 part asked for at 1000 x 400 comes back
    // as 1000 x 800, so callers must not count on getting `size`.
    if (size.width() >= mapRect.width() || size.height() >= mapRect.height())
        return renderPart(scene, mapRect, withoutVectorLayers);

    QImage picture(size, QImage::Format_RGB32);
    picture.fill(MapCanvas::canvasColour());
    const double sy = double(size.height()) / mapRect.height();
    QPainter painter(&picture);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // One band's memory serves every band: fresh pages for each would cost
    // as much as drawing them.
    QImage buffer(mapRect.width(), qMin(BandRows, mapRect.height()), QImage::Format_RGB32);
    for (int top = mapRect.top(); top <= mapRect.bottom(); top += BandRows) {
        const QRect band(mapRect.left(), top, mapRect.width(), qMin(BandRows, mapRect.bottom() + 1 - top));
        // Wraps the buffer's memory without owning it, so `buffer` must outlive it. A shorter last
        // band uses just the first rows.
        QImage part(buffer.bits(), band.width(), band.height(), buffer.bytesPerLine(), buffer.format());
        renderInto(scene, part, band.topLeft(), withoutVectorLayers);
        // Whole rows of the picture per band: bands scaled one by one meet
        // without a seam.
        const int y0 = qRound((band.top() - mapRect.top()) * sy);
        // The same sum gives the next band's y0, so bands neither overlap nor leave a gap: 1200
        // rows made into 300 give 0 to 128, 128 to 256 and 256 to 300.
        const int y1 = qRound((band.bottom() + 1 - mapRect.top()) * sy);
        // Under strong reduction a band can round to no rows at all, and then adds nothing.
        if (y1 > y0)
            painter.drawImage(QRect(0, y0, size.width(), y1 - y0),
                              part.scaled(size.width(), y1 - y0, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    return picture;
}

} // namespace moravel
