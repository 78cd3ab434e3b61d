// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapscene.h"

#include "mapoverlay.h"
#include "mapvariants.h"
#include "rasterop.h"

#include "document/citydata.h"

#include <QFileInfo>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace moravel {

namespace {

constexpr int kTile = 64;  // side of the squares a lazy rebuild keeps track of

} // namespace

MapScene::MapScene(CityData &doc, QObject *parent)
    : QObject(parent), m_doc(doc), m_tile(QStringLiteral(":/moravel/strategic.png")),
      m_arrow(QStringLiteral(":/moravel/arrow.png"))
{
    setMapSize(QSize(doc.Options.mapWidth, doc.Options.mapHeight));
    resetTiles();
    registerSteps();
    connect(&m_pyramid, &BackgroundPyramid::finished, this, [this] { emit changed(); });
}

void MapScene::setMapSize(QSize size)
{
    if (size.expandedTo(QSize(1, 1)) != m_canvas.size()) {
        // A new canvas in the canvas colour: nothing left to draw, nothing
        // drawn by a rebuild.
        m_clean = false;
        resetTiles();
    }
    m_canvas.setSize(size);
    m_icons.setMapSize(m_canvas.size());
    m_pyramid.invalidate();
}

void MapScene::runPendingReDraw()
{
    if (m_reDrawPending)
        reDraw();
}

MapCanvas &MapScene::canvas()
{
    runPendingReDraw();
    settle();
    m_clean = false;
    m_drawnByOthers = true;
    m_pyramid.invalidate();  // whoever asked may draw anywhere
    return m_canvas;
}

const QImage &MapScene::canvasImage()
{
    runPendingReDraw();
    settle();
    return m_canvas.image();
}

void MapScene::setInvertMap(bool on)
{
    // Parts still to be drawn come out as the flag was when they were left.
    if (on != m_invertMap) {
        runPendingReDraw();
        settle();
    }
    m_invertMap = on;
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
        if (m_drawingPart) {
            // The captions of the last rebuild, wherever the icons are now.
            m_captions.drawLayout(t.image, m_captionLayout, t.origin);
        } else if (t.screen) {
            // Kept for a later change of them alone.
            m_captionLayout.clear();
            if (m_doc.Options.objectCaptions)
                m_captionLayout = m_captions.layout(m_icons);
            m_captions.drawLayout(t.image, m_captionLayout, t.origin);
        } else if (m_doc.Options.objectCaptions) {
            m_captions.DrawCaptions(t.image, m_icons, t.origin);
        }
    }, [this](VectorTarget &t) {
        if (m_doc.Options.objectCaptions)
            m_captions.drawLayout(t.painter, m_captions.layout(m_icons), t.mapRect);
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
    resetTiles();
    m_clean = false;
    m_canvasInverted = false;
    m_canvas.clear();
    m_pyramid.invalidate();
    forgetMarks();
}

// Whatever not-xor marks were on the canvas are gone with it.
void MapScene::forgetMarks()
{
    m_markAreas.clear();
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
    m_pyramid.invalidate();
    reDrawLazily();
}

void MapScene::reDraw(RedrawSlot last)
{
    m_reDrawPending = false;
    // Every part is drawn afresh.
    resetTiles();
    m_drawnByOthers = false;
    const bool hadPicture = m_canvas.hasPicture();
    m_pyramid.invalidate();
    RenderTarget canvas{m_canvas.image(), QPoint(), true};
    m_pipeline.run(canvas, last);
    // A picture removed after the canvas was cleared to it (the Simple map)
    // leaves pixels that a part drawn later would not have.
    m_clean = last == RedrawSlot::Screen && !m_drawnByOthers && hadPicture == m_canvas.hasPicture();
    m_canvasInverted = m_invertMap && int(last) >= int(RedrawSlot::Invert);
}

void MapScene::reDrawLazily()
{
    // The Simple map's clear would show a picture the parts no longer have.
    if (m_updateNavigator || (m_doc.MapType == MapVariants::Simple && m_canvas.hasPicture())) {
        reDraw();
        return;
    }
    m_reDrawPending = false;
    resetTiles();
    markUnsettled(QRect(QPoint(), m_canvas.size()));
    m_drawnByOthers = false;
    // What the rebuild's steps do besides drawing, in their order: the
    // marks go with the canvas, the icons are filtered, the captions laid
    // out, the ring placed (the parts draw it).
    forgetMarks();
    m_pipeline.runScreenSteps(RedrawSlot::Captions);
    m_captionLayout.clear();
    if (m_doc.Options.objectCaptions)
        m_captionLayout = m_captions.layout(m_icons);
    const int n = m_doc.ActiveObject;
    QPoint centre;
    int radius = 0;
    m_ringDrawn = n != 0 && ringOf(n, centre, radius);
    m_ringCentre = centre;
    m_ringRadius = radius;
    m_highlighted = n;
    m_clean = !m_drawnByOthers;
    m_canvasInverted = m_invertMap;
    emit changed();
}

void MapScene::render(QImage &target, QPoint origin, bool withoutVectorLayers)
{
    RenderTarget other{target, origin, false, withoutVectorLayers};
    m_pipeline.run(other);
}

void MapScene::renderVectors(QPainter &painter, const QRect &mapRect)
{
    painter.save();
    painter.setClipRect(mapRect, Qt::IntersectClip);
    VectorTarget target{painter, mapRect};
    m_pipeline.runVector(target);
    painter.restore();
}

bool MapScene::canRedrawIconsOnly() const
{
    return m_clean && !m_reDrawPending && !m_updateNavigator && m_canvasInverted == m_invertMap;
}

void MapScene::reDrawIcons()
{
    if (!canRedrawIconsOnly()) {
        reDraw();
        return;
    }
    // What a rebuild does besides drawing: the marks' notes go (the clean
    // canvas carries no marks), the icons are filtered.
    const bool hadRing = m_ringDrawn;
    const QPoint oldCentre = m_ringCentre;
    const int oldRadius = m_ringRadius;
    // The marks go as with a rebuild: where they lie is drawn again.
    for (const QRect &r : std::as_const(m_markAreas))
        markUnsettled(r);
    forgetMarks();
    m_pipeline.runScreenSteps(RedrawSlot::Captions);

    // Everything else on the canvas stays as the last rebuild drew it; only
    // where captions were or now are, and where the ring moves, is it drawn
    // again, when it is next painted or read.
    const QList<CaptionPainter::Placed> captions =
        m_doc.Options.objectCaptions ? m_captions.layout(m_icons) : QList<CaptionPainter::Placed>();
    // Where captions go, the canvas holds the layers under them and the
    // ring: the captions can be written over it, the ring taken off and put
    // back (not-xor) around them. Where captions were, everything is drawn
    // again; the inversion would have to be undone first.
    markCaptions(m_captionLayout, Redraw);
    markCaptions(captions, m_canvasInverted ? Redraw : AddCaptions);
    m_captionLayout = captions;

    const int n = m_doc.ActiveObject;
    QPoint centre;
    int radius = 0;
    const bool ring = n != 0 && ringOf(n, centre, radius);
    if (ring != hadRing || (ring && (centre != oldCentre || radius != oldRadius))) {
        if (hadRing)
            markUnsettled(ringArea(oldCentre, oldRadius));
        if (ring)
            markUnsettled(ringArea(centre, radius));
    }
    m_ringDrawn = ring;
    m_ringCentre = centre;
    m_ringRadius = radius;
    m_highlighted = n;
    emit changed();
}

void MapScene::reDrawArea(const QRect &mapRect)
{
    if (!canRedrawIconsOnly()) {
        reDraw();
        return;
    }
    // Drawn afresh there, everything else as reDrawIcons() leaves it.
    markUnsettled(mapRect);
    reDrawIcons();
}

void MapScene::resetTiles()
{
    const QSize size = m_canvas.size();
    m_tileColumns = (size.width() + kTile - 1) / kTile;
    m_tileRows = (size.height() + kTile - 1) / kTile;
    m_tiles.fill(Settled, qsizetype(m_tileColumns) * m_tileRows);
    m_unsettled = 0;
}

void MapScene::markUnsettled(const QRect &mapRect, Tile kind)
{
    const QRect r = mapRect & QRect(QPoint(), m_canvas.size());
    if (r.isEmpty())
        return;
    // A part to be drawn again stays so.
    Tile *tiles = m_tiles.data();
    const int left = r.left() / kTile, right = r.right() / kTile;
    for (int row = r.top() / kTile; row <= r.bottom() / kTile; ++row) {
        Tile *line = tiles + qsizetype(row) * m_tileColumns;
        for (int column = left; column <= right; ++column) {
            m_unsettled += line[column] == Settled;
            line[column] = std::max(line[column], kind);
        }
    }
}

// markUnsettled() for each caption's area, without its rectangle sums:
// tens of thousands of captions come through here at a switch.
void MapScene::markCaptions(const QList<CaptionPainter::Placed> &captions, Tile kind)
{
    const int width = m_canvas.size().width(), height = m_canvas.size().height();
    Tile *tiles = m_tiles.data();
    int added = 0;
    for (const CaptionPainter::Placed &c : captions) {
        const QRect a = m_captions.area(c);
        const int left = std::max(a.left(), 0), right = std::min(a.right(), width - 1);
        const int top = std::max(a.top(), 0), bottom = std::min(a.bottom(), height - 1);
        if (left > right || top > bottom)
            continue;
        const int column0 = left / kTile, column1 = right / kTile;
        for (int row = top / kTile; row <= bottom / kTile; ++row) {
            Tile *line = tiles + qsizetype(row) * m_tileColumns;
            for (int column = column0; column <= column1; ++column) {
                added += line[column] == Settled;
                line[column] = std::max(line[column], kind);
            }
        }
    }
    m_unsettled += added;
}

void MapScene::settle(const QRect &mapRect)
{
    if (m_unsettled == 0)
        return;
    const QRect whole(QPoint(), m_canvas.size());
    const QRect want = mapRect.isNull() ? whole : mapRect & whole;
    if (want.isEmpty())
        return;
    // The squares of each kind within `want`, by the box around them.
    struct Box
    {
        int left, right, top, bottom;
        void add(int column, int row)
        {
            left = qMin(left, column);
            right = qMax(right, column);
            top = qMin(top, row);
            bottom = qMax(bottom, row);
        }
        bool isEmpty() const { return right < 0; }
    };
    Box redraw{m_tileColumns, -1, m_tileRows, -1}, add = redraw;
    for (int row = want.top() / kTile; row <= want.bottom() / kTile; ++row)
        for (int column = want.left() / kTile; column <= want.right() / kTile; ++column)
            switch (m_tiles.at(qsizetype(row) * m_tileColumns + column)) {
            case Redraw: redraw.add(column, row); break;
            case AddCaptions: add.add(column, row); break;
            case Settled: break;
            }
    const auto area = [&](const Box &b) {
        return QRect(b.left * kTile, b.top * kTile, (b.right - b.left + 1) * kTile, (b.bottom - b.top + 1) * kTile)
               & whole;
    };
    const auto settled = [&](const Box &b) {
        for (int row = b.top; row <= b.bottom; ++row)
            for (int column = b.left; column <= b.right; ++column) {
                Tile &tile = m_tiles[qsizetype(row) * m_tileColumns + column];
                if (tile != Settled) {
                    tile = Settled;
                    --m_unsettled;
                }
            }
    };
    // One drawing for the box around them: the settled squares inside it
    // come out as they are, which costs less than a drawing for each. So do
    // squares given captions twice: every caption pixel is written opaque,
    // the last caption over a pixel wins either way. The squares of the
    // first box take all there is to draw, so those of the second lying
    // inside it are left with nothing.
    // A mark lies on settled squares only and would be drawn over: there the
    // squares of the kind go in runs along each row instead.
    const auto marked = [&](const QRect &r) {
        for (const QRect &m : std::as_const(m_markAreas))
            if (m.intersects(r))
                return true;
        return false;
    };
    const auto drawBox = [&](const Box &b, Tile kind, const auto &draw) {
        if (b.isEmpty())
            return;
        if (!marked(area(b))) {
            draw(area(b));
            settled(b);
            return;
        }
        for (int row = b.top; row <= b.bottom; ++row)
            for (int column = b.left; column <= b.right;) {
                if (m_tiles.at(qsizetype(row) * m_tileColumns + column) != kind) {
                    ++column;
                    continue;
                }
                int end = column;
                while (end < b.right && m_tiles.at(qsizetype(row) * m_tileColumns + end + 1) == kind)
                    ++end;
                const Box run{column, end, row, row};
                draw(area(run));
                settled(run);
                column = end + 1;
            }
    };
    drawBox(redraw, Redraw, [this](const QRect &r) { drawPart(r); });
    drawBox(add, AddCaptions, [this](const QRect &r) { addCaptions(r); });
}

// The layers of a rebuild, with the ring, straight into a part of the canvas.
void MapScene::drawPart(const QRect &mapRect)
{
    m_pyramid.invalidate(mapRect);
    if (m_canvas.sharesPicture()) {
        // Still the picture itself: what differs from it is laid over it,
        // and the picture is copied only once the whole canvas is wanted.
        const QImage &picture = m_canvas.picture();
        QImage part(mapRect.size(), picture.format());
        drawLayers(part, mapRect.topLeft());
        const qsizetype bytes = qsizetype(mapRect.width()) * qsizetype(sizeof(QRgb));
        const auto same = [&](int y) {
            return std::memcmp(part.constScanLine(y),
                               picture.constScanLine(mapRect.top() + y) + mapRect.left() * qsizetype(sizeof(QRgb)),
                               bytes)
                   == 0;
        };
        // Rows equal to the picture are left out, unless a part laid over
        // earlier would show through them.
        int top = 0, bottom = part.height() - 1;
        if (!m_canvas.laidOver(mapRect)) {
            while (top <= bottom && same(top))
                ++top;
            while (bottom > top && same(bottom))
                --bottom;
            if (top > bottom)
                return;
        }
        m_canvas.drawOver(mapRect.topLeft() + QPoint(0, top),
                          top == 0 && bottom == part.height() - 1 ? part : part.copy(0, top, part.width(), bottom - top + 1));
        return;
    }
    QImage &canvas = m_canvas.image();
    const qsizetype stride = canvas.bytesPerLine();
    QImage part(canvas.bits() + mapRect.top() * stride + mapRect.left() * qsizetype(sizeof(QRgb)), mapRect.width(),
                mapRect.height(), stride, canvas.format());
    drawLayers(part, mapRect.topLeft());
}

void MapScene::drawLayers(QImage &part, QPoint origin)
{
    RenderTarget target{part, origin, false};
    m_drawingPart = true;
    m_pipeline.run(target, RedrawSlot::Clear, RedrawSlot::Captions);
    m_drawingPart = false;
    if (m_ringDrawn)
        drawRing(part, origin, m_ringCentre, m_ringRadius);
    m_pipeline.run(target, RedrawSlot::Highlight, RedrawSlot::Navigator, true);
}

// The captions written over a part that holds everything else: the ring
// comes off (not-xor twice leaves the pixels as they were) and goes back
// over them, as a rebuild draws it after the captions.
void MapScene::addCaptions(const QRect &mapRect)
{
    m_pyramid.invalidate(mapRect);
    QImage &canvas = m_canvas.image();
    const qsizetype stride = canvas.bytesPerLine();
    QImage part(canvas.bits() + mapRect.top() * stride + mapRect.left() * qsizetype(sizeof(QRgb)), mapRect.width(),
                mapRect.height(), stride, canvas.format());
    if (m_ringDrawn)
        drawRing(part, mapRect.topLeft(), m_ringCentre, m_ringRadius);
    m_captions.drawLayout(part, m_captionLayout, mapRect.topLeft());
    if (m_ringDrawn)
        drawRing(part, mapRect.topLeft(), m_ringCentre, m_ringRadius);
}

bool MapScene::ringOf(int n, QPoint &centre, int &radius) const
{
    if (!m_icons.exists(n))
        return false;
    // Around the icon as it is shown, in whole pixels.
    const QRect r = m_icons.icon(n).shownRect();
    centre = QPoint(int(std::floor(r.left() + r.width() / 2.0)), int(std::floor(r.top() + r.height() / 2.0)));
    radius = int(std::floor(r.width() / 2.0));
    return true;
}

void MapScene::drawRing(QImage &image, QPoint origin, QPoint centre, int radius) const
{
    QPainter p(&image);
    p.translate(-origin);
    RasterOp::apply(p, RasterOp::NotXor);
    p.setPen(QPen(QColor(80, 200, 50), 5, Qt::SolidLine));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre, radius, radius);
}

QRect MapScene::ringArea(QPoint centre, int radius) const
{
    // The circle with half the pen either side, and a pixel to spare.
    const int reach = radius + 5;
    return QRect(centre.x() - reach, centre.y() - reach, 2 * reach + 1, 2 * reach + 1);
}

void MapScene::FilterObjects()
{
    m_icons.FilterObjects(m_doc, m_doc.Options.special);
}

void MapScene::drawMark(const QList<QRect> &areas, const std::function<void(QImage &, QPoint)> &draw)
{
    runPendingReDraw();
    // Not-xor needs the pixels under the mark as they should be; the rest
    // of the canvas may wait.
    QRect all;
    for (const QRect &r : areas) {
        settle(r);
        all |= r;
    }
    if (m_canvas.sharesPicture()) {
        // Still the picture itself (after start-up): the mark goes over the
        // part under it rather than into a copy of the whole canvas. One
        // part for the whole mark: the painter places the pixels of a line
        // cut off at an image's edge a little differently.
        m_canvas.drawOn(all, draw);
    } else {
        draw(m_canvas.image(), QPoint());
    }
    for (const QRect &r : areas)
        m_pyramid.invalidate(r);
    m_markAreas += areas;
    emit changed(all);
}

void MapScene::HighlightIcon(int n)
{
    runPendingReDraw();
    if (n == m_highlighted)
        return;
    const bool hadRing = m_ringDrawn;
    const QPoint oldCentre = m_ringCentre;
    const int oldRadius = m_ringRadius;
    QPoint centre;
    int radius = 0;
    const bool ring = ringOf(n, centre, radius);
    // Not-xor needs the pixels under both rings as they should be.
    if (hadRing)
        settle(ringArea(oldCentre, oldRadius));
    if (ring)
        settle(ringArea(centre, radius));
    m_ringDrawn = false;
    // Each ring on the part under it: a canvas that is still its picture
    // is not copied whole for them.
    const auto ringOn = [this](QPoint c, int r) {
        m_canvas.drawOn(ringArea(c, r), [&](QImage &part, QPoint origin) { drawRing(part, origin, c, r); });
        m_pyramid.invalidate(ringArea(c, r));
    };
    if (ring) {
        m_ringCentre = centre;
        m_ringRadius = radius;
        ringOn(m_ringCentre, m_ringRadius);
        m_ringDrawn = true;
    }
    // The old ring is erased where it was drawn, even if its icon has since
    // moved or changed size.
    if (hadRing)
        ringOn(oldCentre, oldRadius);
    m_highlighted = n;
    emit changed();
}

void MapScene::InvertCanvas()
{
    runPendingReDraw();
    settle();
    m_canvas.invert();
    m_pyramid.invalidate();
    m_canvasInverted = !m_canvasInverted;
    emit changed();
}

void MapScene::StampIcons()
{
    runPendingReDraw();
    settle();
    m_clean = false;
    m_icons.StampIcons(m_canvas.image());
    m_pyramid.invalidate();
    emit changed();
}

bool MapScene::showThumbnail(int n, const QRect &visible, double zoom)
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
    // In map pixels; zoomed, the pop-up and the icon keep their screen size,
    // so their map sizes (and the gap) are the screen ones over the zoom.
    const double kGap = 5.0 / zoom;
    const QRectF icon = zoom == 1.0 ? QRectF(m_icons.icon(n).shownRect()) : m_icons.zoomedRect(n, zoom);
    const QSizeF size = QSizeF(picture.size()) / zoom;
    m_showerPos =
        QPointF(icon.left() - size.width() / 2.0 + icon.width() / 2.0, icon.top() - size.height() - kGap);
    if (!visible.isNull()) {
        // No room above: just under the icon, which keeps it near the top
        // edge without covering the icon and the pointer on it (a pop-up
        // under the pointer goes at the first move); only a pop-up too tall
        // for that lies along the top edge.
        if (m_showerPos.y() < visible.top()) {
            const double below = std::max<double>(icon.top() + icon.height() + kGap, visible.top());
            const bool fitsBelow = below + size.height() <= visible.top() + visible.height();
            m_showerPos.setY(fitsBelow ? below : visible.top());
        }
        // Sideways too, where it fits.
        const double right = visible.left() + visible.width() - size.width();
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
        settle(onCanvas.translated(-offset));
    if (!onCanvas.isEmpty())
        m_canvas.paint(painter, onCanvas.topLeft(), onCanvas.translated(-offset));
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

QRect MapScene::showerScreenRect(QPoint offset, double zoom) const
{
    if (!m_showerShown)
        return QRect();
    const QPointF at = m_showerPos * zoom + QPointF(offset);
    return QRect(QPoint(int(std::lround(at.x())), int(std::lround(at.y()))), m_shower.size());
}

void MapScene::paint(QPainter &painter, const QRect &exposed, QPoint offset, double zoom)
{
    if (zoom == 1.0) {
        paint(painter, exposed, offset);
        return;
    }
    const QRect mapWhole(QPoint(), m_canvas.size());
    const QRectF shown(QPointF(offset), QSizeF(m_canvas.size()) * zoom);
    const QRect onScreen = exposed & shown.toAlignedRect();
    const QRectF mapRect(QPointF(exposed.topLeft() - offset) / zoom, QSizeF(exposed.size()) / zoom);
    if (!onScreen.isEmpty()) {
        const QRectF wanted(QPointF(onScreen.topLeft() - offset) / zoom, QSizeF(onScreen.size()) / zoom);
        const int level = zoom < 1 ? ZoomPyramid::levelFor(zoom) : 0;
        const QRect covered = wanted.toAlignedRect();
        const QRect source = (level > 0 ? ZoomPyramid::aligned(covered) : covered) & mapWhole;
        settle(source);
        const QImage &canvas = m_canvas.image();
        // The map parts the halved copy does not show yet come from the
        // canvas itself, scaled: never a blank screen, never a wait.
        QRegion late;
        if (level > 0) {
            m_pyramid.update(canvas);
            late = m_pyramid.stale(level, canvas.size()) & source;
        }
        // `part` of the map from `picture`, a copy `pictureLevel` halvings down.
        const auto draw = [&](const QImage &picture, int pictureLevel, const QRect &part, const QRect &clip) {
            // Screen pixels per pixel of the picture drawn from.
            const double f = zoom * (1 << pictureLevel);
            const int step = 1 << pictureLevel;
            const QRect from =
                QRect(QPoint(part.left() / step, part.top() / step), QPoint(part.right() / step, part.bottom() / step))
                & picture.rect();
            const QRectF to(QPointF(offset) + QPointF(from.topLeft()) * f, QSizeF(from.size()) * f);
            painter.save();
            painter.setClipRect(clip, Qt::IntersectClip);
            // Zoomed in, the map's own pixels, sharp; zoomed out, smoothed.
            painter.setRenderHint(QPainter::SmoothPixmapTransform, zoom < 1 && f != 1.0);
            if (f == 1.0)
                painter.drawImage(to.topLeft().toPoint(), picture, from);
            else
                painter.drawImage(to, picture, from);
            painter.restore();
        };
        if (level == 0 || late != QRegion(source))
            draw(level > 0 ? m_pyramid.level(level) : canvas, level, source, onScreen);
        for (const QRect &r : late) {
            const QRect clip = QRectF(QPointF(offset) + QPointF(r.topLeft()) * zoom, QSizeF(r.size()) * zoom)
                                   .toAlignedRect()
                               & onScreen;
            draw(canvas, 0, r, clip);
        }
    }
    auto paintLayer = [&](OverlayLayer layer) {
        bool any = false;
        for (MapOverlay *overlay : std::as_const(m_overlays))
            any = any || overlay->layer() == layer;
        if (!any)
            return;
        // Overlays know map pixels only: they are drawn scaled with the map.
        painter.save();
        painter.translate(offset);
        painter.scale(zoom, zoom);
        for (MapOverlay *overlay : std::as_const(m_overlays))
            if (overlay->layer() == layer)
                overlay->paint(painter, mapRect, QPoint());
        painter.restore();
    };
    paintLayer(OverlayLayer::UnderIcons);
    if (zoom < 1)
        m_iconTiles.paint(painter, m_icons, exposed, offset, zoom);
    else
        m_icons.paint(painter, mapRect, offset, zoom);
    paintLayer(OverlayLayer::AboveIcons);
    if (m_showerShown)
        painter.drawImage(showerScreenRect(offset, zoom).topLeft(), m_shower);
    if (m_blinker.shown() && !m_arrow.isNull()) {
        // The arrow points at its place from above, at its own size: the
        // point it points at is what follows the zoom.
        const QPointF lift(m_arrow.width() / 2.0, m_arrow.height() + 8.0);
        const QPointF at = (m_blinker.topLeft() + lift) * zoom - lift + QPointF(offset);
        painter.drawImage(QPoint(int(std::lround(at.x())), int(std::lround(at.y()))), m_arrow);
    }
    paintLayer(OverlayLayer::Front);
}

} // namespace moravel
