// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "backgroundpyramid.h"
#include "blinker.h"
#include "captionpainter.h"
#include "iconlayer.h"
#include "icontilecache.h"
#include "mapcanvas.h"
#include "redrawpipeline.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QRect>

class QPainter;

namespace moravel {

class CityData;
class MapOverlay;

// Everything the map shows, without a window: the canvas with its picture
// and layers, the object icons, the thumbnail pop-up and the blink arrow.
// The map widget owns one and only moves and paints it; drawing and the
// rules live here so that they can be tested on a bare image.
class MapScene : public QObject
{
    Q_OBJECT
public:
    explicit MapScene(CityData &doc, QObject *parent = nullptr);

    CityData &doc() { return m_doc; }
    // The canvas for drawing on it or changing its picture: every part of it
    // is brought up to date first, and what is drawn on it from now on is
    // known only to whoever draws it.
    MapCanvas &canvas();
    // The up-to-date canvas, for reading only.
    const QImage &canvasImage();
    // The bytes of full-size images the canvas holds as it stands, parts
    // still to be drawn left undrawn.
    qint64 heldImageBytes() const { return m_canvas.heldBytes(); }
    IconLayer &icons() { return m_icons; }
    const IconLayer &icons() const { return m_icons; }
    RedrawPipeline &pipeline() { return m_pipeline; }

    // Canvas and icon index follow the map size.
    void setMapSize(QSize size);
    QSize mapSize() const { return m_canvas.size(); }

    // Shows variant `mt` and redraws. A custom picture that is missing or
    // unreadable makes `mt` 0 (the Simple map); a prepared map file that
    // cannot be read keeps the previous picture. Out of range: nothing is
    // loaded and MapType stays.
    void setMap(int &mt);
    // The variant whose menu entry carries the check mark, -1 for none.
    int checkedVariant() const { return m_checkedVariant; }
    void setStrategicTile(const QImage &tile) { m_tile = tile; }
    const QImage &strategicTile() const { return m_tile; }

    // The one full rebuild of the canvas; a partial one runs the places up
    // to `last` (and the screen update).
    void reDraw(RedrawSlot last = RedrawSlot::Screen);
    // A full rebuild whose drawing waits: the steps that only change state
    // run now, and every part of the canvas is drawn when it is painted or
    // read, as after reDrawIcons(). Falls back to reDraw() where a part
    // drawn later could differ (a picture under the Simple map) or the
    // Navigator wants the whole canvas.
    void reDrawLazily();
    // A rebuild after a change to which icons are visible or whether they
    // carry captions, and to nothing else ("Object Captions", "Special
    // Objects Only", a type's visibility). The canvas comes out as after
    // reDraw(), but only where captions or the ring change is it redrawn,
    // and that lazily: a part is drawn when it is painted or read. Falls
    // back to reDraw() when the canvas holds anything this scene did not
    // draw, or the Navigator wants the whole canvas.
    void reDrawIcons();
    // Whether reDrawIcons() can do without a full rebuild now.
    bool canRedrawIconsOnly() const;
    // A rebuild after a change that shows only inside `mapRect` (a region
    // shown or hidden): as reDrawIcons(), with that part drawn again too,
    // lazily. Falls back to reDraw() where reDrawIcons() would.
    void reDrawArea(const QRect &mapRect);
    // A full rebuild that waits until the canvas is next read or changed
    // (or reDraw() runs): a paint meanwhile shows the canvas as it is.
    void reDrawLater() { m_reDrawPending = true; }
    bool reDrawPending() const { return m_reDrawPending; }
    // Draws the parts of the canvas in `mapRect` (null: all) that a lazy
    // rebuild left to draw.
    void settle(const QRect &mapRect = QRect());
    // Whether some part of the canvas is still to be drawn.
    bool hasUnsettledParts() const { return m_unsettled > 0; }
    // The same layers into another image showing the map from `origin` on
    // at natural size (printing, pictures, the magnifier). Marks on the
    // canvas, the Navigator copy and the screen are left alone.
    // `withoutVectorLayers`: the picture under renderVectors(), the layers
    // that draw as vectors left out.
    void render(QImage &target, QPoint origin, bool withoutVectorLayers = false);
    // Those layers as paths and text on `painter`, whose coordinates are map
    // pixels, for the part `mapRect` of the map (SVG and PDF pages).
    void renderVectors(QPainter &painter, const QRect &mapRect);
    // The canvas cleared outside a rebuild (start-up).
    void clearCanvas();
    void FilterObjects();
    // Moves the green ring to icon n (0: removes it).
    void HighlightIcon(int n);
    int highlightedIcon() const { return m_highlighted; }
    void InvertCanvas();
    void StampIcons();
    // A temporary not-xor mark (a street highlight) drawn by `draw` over the
    // canvas as it is: only the parts under `areas`, which must hold every
    // pixel it touches, are brought up to date first. The scene keeps the
    // areas, so a later change of the icons alone draws them again (without
    // the mark, as a rebuild would) instead of rebuilding the whole canvas.
    // `draw` gets an image showing the map from `origin` on: the whole
    // canvas, or while the canvas is still its picture, the part of it
    // holding every area.
    void drawMark(const QList<QRect> &areas, const std::function<void(QImage &image, QPoint origin)> &draw);

    bool invertMap() const { return m_invertMap; }
    void setInvertMap(bool on);
    bool updateNavigator() const { return m_updateNavigator; }
    void setUpdateNavigator(bool on) { m_updateNavigator = on; }

    // The thumbnail pop-up above icon n; false when the object has none, and
    // then the pop-up of another icon goes. `visible` is the part of the map
    // the viewport shows (null: no limit): a pop-up that would stick out
    // above it goes inside, near its top edge (under the icon when there is
    // room), and one that would stick out sideways is moved in.
    // On a map zoomed by `zoom` the pop-up and the icon keep their size on
    // the screen.
    bool showThumbnail(int n, const QRect &visible = QRect(), double zoom = 1.0);
    void hideShower();
    // Hides the pop-up when it belongs to icon n (moved, changed, deleted).
    void hideShowerOf(int n);
    bool showerShown() const { return m_showerShown; }
    int showerIcon() const { return m_showerShown ? m_showerIcon : 0; }
    QRect showerRect() const;

    Blinker &blinker() { return m_blinker; }
    void setArrowPicture(const QImage &arrow) { m_arrow = arrow; }
    QSize arrowSize() const;
    void Blink(double x, double y, int sec);
    // One half-second tick; false when the blink has ended.
    bool blinkTick();

    // Kept in painting order: by layer, then order(), then as added.
    void addOverlay(MapOverlay *overlay);
    void removeOverlay(MapOverlay *overlay);
    // In painting order; the pointer asks them from the last.
    const QList<MapOverlay *> &overlays() const { return m_overlays; }

    // Paints the part `exposed` of a view whose map origin lies at `offset`:
    // the canvas (where it covers it), the icons, the overlays, the pop-up
    // and the arrow. The caller fills what the canvas does not cover.
    void paint(QPainter &painter, const QRect &exposed, QPoint offset);
    // The same on a map zoomed by `zoom`: map point p lies at
    // offset + zoom * p. The canvas is drawn scaled (pixels kept sharp when
    // zoomed in, from its halved copies when zoomed out), the overlays
    // scaled with it; icons, the pop-up and the arrow keep their size on
    // the screen.
    void paint(QPainter &painter, const QRect &exposed, QPoint offset, double zoom);
    // The halved copies of the canvas that zoomed-out views are drawn from;
    // where they are not ready, the canvas itself is drawn scaled.
    BackgroundPyramid &pyramid() { return m_pyramid; }
    // The icons of a zoomed-out view, composed once per zoom.
    IconTileCache &iconTiles() { return m_iconTiles; }
    // Where the thumbnail pop-up and the arrow stand on a zoomed screen.
    QRect showerScreenRect(QPoint offset, double zoom) const;

signals:
    void statusTextChanged(const QString &text);
    // The canvas or the items above it changed; `mapRect` null means all.
    void changed(const QRect &mapRect = QRect());
    void mapVariantChanged(int checkedVariant);
    // "Update Navigator": the finished canvas, for the overview window.
    void navigatorCopyRequested(const QImage &canvas);
    // The canvas went back to its picture: every not-xor mark drawn on it
    // (ring, route and street highlights) is gone and must not be erased.
    void canvasCleared();

private:
    void registerSteps();
    void drawBase(RenderTarget &target);
    void forgetMarks();
    void pictureChanged();
    bool ringOf(int n, QPoint &centre, int &radius) const;
    void drawRing(QImage &image, QPoint origin, QPoint centre, int radius) const;
    QRect ringArea(QPoint centre, int radius) const;
    // Canvas parts left to draw, on a grid of tiles.
    void resetTiles();
    void runPendingReDraw();
    // Parts still to be drawn: all layers again, or only the captions over
    // what is there (it holds no caption yet, and is not inverted).
    enum Tile : quint8 { Settled, AddCaptions, Redraw };
    void markUnsettled(const QRect &mapRect, Tile kind = Redraw);
    void markCaptions(const QList<CaptionPainter::Placed> &captions, Tile kind);
    void drawPart(const QRect &mapRect);
    void drawLayers(QImage &part, QPoint origin);
    void addCaptions(const QRect &mapRect);

    CityData &m_doc;
    MapCanvas m_canvas;
    IconLayer m_icons;
    CaptionPainter m_captions;
    RedrawPipeline m_pipeline;
    QImage m_tile;
    int m_checkedVariant = 1;  // "Default Map" before any file is read
    bool m_invertMap = false;
    bool m_updateNavigator = false;

    // The canvas holds exactly what the last full rebuild drew, with the
    // ring moved and inverted by this scene since: nothing drawn by others.
    bool m_clean = false;
    bool m_drawnByOthers = false;  // canvas() was asked for during a rebuild
    bool m_canvasInverted = false;
    QList<CaptionPainter::Placed> m_captionLayout;  // the captions on the canvas
    QList<QRect> m_markAreas;  // under the marks drawn by drawMark() since the canvas was cleared
    bool m_drawingPart = false;
    bool m_reDrawPending = false;
    QList<Tile> m_tiles;
    int m_tileColumns = 0;
    int m_tileRows = 0;
    int m_unsettled = 0;

    int m_highlighted = 0;
    bool m_ringDrawn = false;
    QPoint m_ringCentre;
    int m_ringRadius = 0;

    QImage m_shower;
    QPointF m_showerPos;
    int m_showerIcon = 0;
    bool m_showerShown = false;

    Blinker m_blinker;
    QImage m_arrow;
    QList<MapOverlay *> m_overlays;
    BackgroundPyramid m_pyramid;
    IconTileCache m_iconTiles;
};

} // namespace moravel
