#include "mapscene.h"

#include "mapoverlay.h"
#include "mapvariants.h"
#include "rasterop.h"

#include "document/citydata.h"

#include <QFileInfo>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

namespace moravel {

MapScene::MapScene(CityData &doc, QObject *parent)
    : QObject(parent), m_doc(doc), m_tile(QStringLiteral(":/moravel/strategic.png")),
      m_arrow(QStringLiteral(":/moravel/arrow.png"))
{
    setMapSize(QSize(doc.Options.mapWidth, doc.Options.mapHeight));
    registerSteps();
}

void MapScene::setMapSize(QSize size)
{
    m_canvas.setSize(size);
    m_icons.setMapSize(m_canvas.size());
}

void MapScene::registerSteps()
{
    m_pipeline.add(RedrawSlot::Clear, QStringLiteral("clear"), [this](RenderTarget &t) {
        m_canvas.clear(t.image, t.origin);
        if (t.screen)
            forgetMarks();
    });
    m_pipeline.add(RedrawSlot::BaseLayer, QStringLiteral("base"), [this](RenderTarget &t) { drawBase(t); });
    m_pipeline.setCondition(RedrawSlot::StreetNetwork, [this] { return MapVariants::isDrawn(m_doc.MapType); });
    m_pipeline.add(RedrawSlot::FilterObjects, QStringLiteral("filter objects"), [this] { FilterObjects(); });
    m_pipeline.add(RedrawSlot::Grid, QStringLiteral("grid"), [this](RenderTarget &t) {
        if (m_doc.Options.grid)
            m_canvas.drawGrid(t.image, t.origin);
    });
    m_pipeline.setCondition(RedrawSlot::StreetTitles,
                            [this] { return m_doc.TitlesDirection == 1 || m_doc.TitlesDirection == 2; });
    m_pipeline.add(RedrawSlot::Captions, QStringLiteral("captions"), [this](RenderTarget &t) {
        if (m_doc.Options.objectCaptions)
            m_captions.DrawCaptions(t.image, m_icons, t.origin);
    });
    m_pipeline.add(RedrawSlot::Highlight, QStringLiteral("highlight"), [this] {
        // The rebuild wiped the old ring.
        m_highlighted = 0;
        m_ringDrawn = false;
        HighlightIcon(m_doc.ActiveObject);
    });
    m_pipeline.add(RedrawSlot::Invert, QStringLiteral("invert"), [this](RenderTarget &t) {
        if (m_invertMap)
            RasterOp::invert(t.image);
    });
    m_pipeline.add(RedrawSlot::Navigator, QStringLiteral("navigator"), [this] {
        if (m_updateNavigator)
            emit navigatorCopyRequested(m_canvas.image());
    });
    m_pipeline.add(RedrawSlot::Screen, QStringLiteral("screen"), [this] { emit changed(); });
}

void MapScene::clearCanvas()
{
    m_canvas.clear();
    forgetMarks();
}

// Whatever not-xor marks were on the canvas are gone with it.
void MapScene::forgetMarks()
{
    m_highlighted = 0;
    m_ringDrawn = false;
    emit canvasCleared();
}

void MapScene::drawBase(RenderTarget &target)
{
    if (m_doc.MapType == MapVariants::Simple) {
        if (target.screen)
            m_canvas.removePicture();
        m_canvas.fillBase(target.image, target.origin, MapCanvas::fromBgr(m_doc.BackColor));
    } else if (m_doc.MapType == MapVariants::Strategic) {
        m_canvas.tile(target.image, target.origin, m_tile);
    }
}

void MapScene::pictureChanged()
{
    emit statusTextChanged(QString());  // ends "Loading..."
}

void MapScene::setMap(int &mt)
{
    m_checkedVariant = -1;
    emit statusTextChanged(QStringLiteral("Loading..."));
    if (mt == MapVariants::Custom) {
        // A custom picture that is gone (or is not a picture) gives the
        // Simple map rather than the last picture under the "Custom" mark.
        if (QFileInfo(m_doc.BackPicture).isFile() && m_canvas.loadPicture(m_doc.BackPicture)) {
            m_doc.MapType = mt;
            m_checkedVariant = mt;
            pictureChanged();
        } else {
            mt = MapVariants::Simple;
        }
    }
    if (mt == MapVariants::Simple || mt == MapVariants::Strategic) {
        m_doc.MapType = mt;
        m_checkedVariant = mt;
        m_canvas.removePicture();
        pictureChanged();
    } else if (mt >= MapVariants::Default && mt <= MapVariants::Original) {
        // A missing prepared map keeps the picture the canvas had.
        m_doc.MapType = mt;
        m_checkedVariant = mt;
        if (m_canvas.loadPicture(MapVariants::preparedFile(m_doc.AppFolder, mt)))
            pictureChanged();
    }
    emit mapVariantChanged(m_checkedVariant);
    reDraw();
}

void MapScene::reDraw(RedrawSlot last)
{
    RenderTarget canvas{m_canvas.image(), QPoint(), true};
    m_pipeline.run(canvas, last);
}

void MapScene::render(QImage &target, QPoint origin)
{
    RenderTarget other{target, origin, false};
    m_pipeline.run(other);
}

void MapScene::FilterObjects()
{
    m_icons.FilterObjects(m_doc, m_doc.Options.special);
}

void MapScene::HighlightIcon(int n)
{
    if (n == m_highlighted)
        return;
    const bool hadRing = m_ringDrawn;
    const QPoint oldCentre = m_ringCentre;
    const int oldRadius = m_ringRadius;
    m_ringDrawn = false;
    if (m_icons.exists(n)) {
        // Around the icon as it is shown, in whole pixels.
        const QRect r = m_icons.icon(n).shownRect();
        m_ringCentre = QPoint(int(std::floor(r.left() + r.width() / 2.0)), int(std::floor(r.top() + r.height() / 2.0)));
        m_ringRadius = int(std::floor(r.width() / 2.0));
        m_canvas.drawRing(m_ringCentre, m_ringRadius);
        m_ringDrawn = true;
    }
    // The old ring is erased where it was drawn, even if its icon has since
    // moved or changed size.
    if (hadRing)
        m_canvas.drawRing(oldCentre, oldRadius);
    m_highlighted = n;
    emit changed();
}

void MapScene::InvertCanvas()
{
    m_canvas.invert();
    emit changed();
}

void MapScene::StampIcons()
{
    m_icons.StampIcons(m_canvas.image());
    emit changed();
}

bool MapScene::showThumbnail(int n, const QRect &visible)
{
    const QImage picture = [&] {
        if (!m_icons.exists(n) || !m_doc.Objects.has(n) || m_doc.Objects[n].thum.isEmpty())
            return QImage();
        const QString file = m_doc.AppFolder + QLatin1String("/thumbnails/") + m_doc.Objects[n].thum;
        return QFileInfo(file).isFile() ? QImage(file) : QImage();
    }();
    if (picture.isNull()) {
        // The pop-up of the icon clicked before would pass for this one's.
        hideShower();
        return false;
    }
    m_shower = picture;
    m_showerIcon = n;
    constexpr double kGap = 5.0;
    const QRect icon = m_icons.icon(n).shownRect();
    m_showerPos =
        QPointF(icon.left() - picture.width() / 2.0 + icon.width() / 2.0, icon.top() - picture.height() - kGap);
    if (!visible.isNull()) {
        // No room above: just under the icon, which keeps it near the top
        // edge without covering the icon and the pointer on it (a pop-up
        // under the pointer goes at the first move); only a pop-up too tall
        // for that lies along the top edge.
        if (m_showerPos.y() < visible.top()) {
            const double below = std::max<double>(icon.top() + icon.height() + kGap, visible.top());
            const bool fitsBelow = below + picture.height() <= visible.top() + visible.height();
            m_showerPos.setY(fitsBelow ? below : visible.top());
        }
        // Sideways too, where it fits.
        const double right = visible.left() + visible.width() - picture.width();
        if (m_showerPos.x() > right)
            m_showerPos.setX(right);
        if (m_showerPos.x() < visible.left())
            m_showerPos.setX(visible.left());
    }
    m_showerShown = true;
    emit changed();
    return true;
}

void MapScene::hideShowerOf(int n)
{
    if (m_showerShown && m_showerIcon == n)
        hideShower();
}

void MapScene::hideShower()
{
    if (!m_showerShown)
        return;
    m_showerShown = false;
    emit changed();
}

QRect MapScene::showerRect() const
{
    if (!m_showerShown)
        return QRect();
    return QRect(QPoint(int(std::lround(m_showerPos.x())), int(std::lround(m_showerPos.y()))), m_shower.size());
}

QSize MapScene::arrowSize() const
{
    return m_arrow.isNull() ? QSize(30, 40) : m_arrow.size();
}

void MapScene::Blink(double x, double y, int sec)
{
    const QSize s = arrowSize();
    m_blinker.Blink(x, y, sec, s.width(), s.height());
}

bool MapScene::blinkTick()
{
    const bool running = m_blinker.tick();
    emit changed();
    return running;
}

void MapScene::addOverlay(MapOverlay *overlay)
{
    if (!overlay || m_overlays.contains(overlay))
        return;
    const auto after = [overlay](const MapOverlay *o) {
        return std::pair(int(o->layer()), o->order()) > std::pair(int(overlay->layer()), overlay->order());
    };
    m_overlays.insert(std::find_if(m_overlays.begin(), m_overlays.end(), after), overlay);
    emit changed();
}

void MapScene::removeOverlay(MapOverlay *overlay)
{
    if (m_overlays.removeAll(overlay))
        emit changed();
}

void MapScene::paint(QPainter &painter, const QRect &exposed, QPoint offset)
{
    const QRect onCanvas = exposed & QRect(offset, m_canvas.size());
    if (!onCanvas.isEmpty())
        painter.drawImage(onCanvas.topLeft(), m_canvas.image(), onCanvas.translated(-offset));
    const QRectF mapRect(exposed.translated(-offset));
    auto paintLayer = [&](OverlayLayer layer) {
        for (MapOverlay *overlay : std::as_const(m_overlays))
            if (overlay->layer() == layer)
                overlay->paint(painter, mapRect, offset);
    };
    paintLayer(OverlayLayer::UnderIcons);
    m_icons.paint(painter, mapRect, offset);
    paintLayer(OverlayLayer::AboveIcons);
    if (m_showerShown)
        painter.drawImage(showerRect().topLeft() + offset, m_shower);
    if (m_blinker.shown() && !m_arrow.isNull()) {
        const QPointF at = m_blinker.topLeft();
        painter.drawImage(QPoint(int(std::lround(at.x())), int(std::lround(at.y()))) + offset, m_arrow);
    }
    paintLayer(OverlayLayer::Front);
}

} // namespace moravel
