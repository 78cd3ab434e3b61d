#include "layoutmappicture.h"

#include "iconstamps.h"
#include "mapcanvas.h"
#include "mapscene.h"

#include <QPainter>

namespace moravel {

namespace {

QImage renderPart(MapScene &scene, const QRect &part)
{
    QImage image(part.size(), QImage::Format_RGB32);
    image.fill(MapCanvas::canvasColour());
    scene.render(image, part.topLeft());
    IconStamps::stamp(scene.icons(), image, part.topLeft());
    return image;
}

} // namespace

QImage LayoutMapPicture::render(MapScene &scene, const QRect &mapRect, QSize size)
{
    if (mapRect.isEmpty() || size.isEmpty())
        return QImage();
    if (size.width() >= mapRect.width() || size.height() >= mapRect.height())
        return renderPart(scene, mapRect);

    QImage picture(size, QImage::Format_RGB32);
    picture.fill(MapCanvas::canvasColour());
    const double sy = double(size.height()) / mapRect.height();
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (int top = mapRect.top(); top <= mapRect.bottom(); top += BandRows) {
        const QRect band(mapRect.left(), top, mapRect.width(), qMin(BandRows, mapRect.bottom() + 1 - top));
        const QImage part = renderPart(scene, band);
        // Whole rows of the picture per band: bands scaled one by one meet
        // without a seam.
        const int y0 = qRound((band.top() - mapRect.top()) * sy);
        const int y1 = qRound((band.bottom() + 1 - mapRect.top()) * sy);
        if (y1 > y0)
            painter.drawImage(QRect(0, y0, size.width(), y1 - y0),
                              part.scaled(size.width(), y1 - y0, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    return picture;
}

} // namespace moravel
