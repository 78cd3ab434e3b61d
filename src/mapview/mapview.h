// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "geocalibration.h"
#include "mapmode.h"
#include "mapscene.h"
#include "mapviewactions.h"
#include "redrawpipeline.h"
#include "viewport.h"

#include "document/viewoptions.h"

#include <QCursor>
#include <QList>
#include <QPair>
#include <QTimer>
#include <QWidget>

class QMenu;

namespace moravel {

class CityData;
class MapOverlay;
class Platform;

// The map widget of the main window: the viewport (`Picture1`) through which
// the canvas (`Picture2`) is seen, with the object icons above it. It turns
// mouse and keyboard input into navigation, icon clicks or the registered
// editing modes, and paints only the visible part; the drawing itself is the
// scene's.
class MapView : public QWidget
{
    Q_OBJECT
public:
    MapView(CityData &doc, Platform &platform, QWidget *parent = nullptr);
    ~MapView();

    MapScene &scene() { return m_scene; }
    Viewport &viewport() { return m_viewport; }
    MapViewActions &actions() { return m_actions; }
    QImage &canvas() { return m_scene.canvas().image(); }

    // Start-up: the canvas at the top left of its frame, cleared.
    void prepareCanvas();
    // Shows map variant `mt` (see MapScene::setMap) and updates the marks.
    void setMap(qint32 &mt);
    // The one full rebuild of the canvas; a partial one runs the places up to
    // `last` (adding a region corner redraws only up to the street network).
    void reDraw(RedrawSlot last = RedrawSlot::Screen);
    // The rebuild after a change to which icons are visible or whether they
    // carry captions, and nothing else (see MapScene::reDrawIcons).
    void reDrawIcons();
    // A rebuild after a change that shows only inside `mapRect` (see
    // MapScene::reDrawArea).
    void reDrawArea(const QRect &mapRect);
    void Enlarge(double x, double y);
    void CorrectPicturePosition();

    // Zoom of the view; the canvas stays in map pixels. setZoom keeps the
    // map point under `anchor` (viewport pixels) where it is.
    double zoom() const { return m_viewport.zoom(); }
    void setZoom(double zoom, QPointF anchor);
    void setZoom(double zoom);
    void zoomIn();
    void zoomOut();
    void actualSize();
    void fitMap();
    // "Zoom: 50%", for the status bar.
    QString zoomText() const;
    // The widget pixels a map rectangle covers, for partial updates.
    void updateMap(const QRectF &mapRect);
    void InvertCanvas();
    void HighlightIcon(int n) { m_scene.HighlightIcon(n); }
    void StampIcons() { m_scene.StampIcons(); }
    void Blink(double x, double y, int sec);
    // Applies IconStretch to every icon (false: natural size).
    void strechIcons(bool stretch);
    // Icons again from the document, after every load (IconStretch included).
    void rebuildIcons();
    void resetIconSize() { strechIcons(false); }

    // The map's option keys after a load, and back into the options before
    // a write.
    void applyOptions(const QList<OptionId> &applied);
    void collectOptions();

    void addViewMenuItems(QMenu *view);
    void addZoomMenuItems(QMenu *view) { m_actions.addZoomMenuItems(view); }
    QMenu *popupMenu() const { return m_actions.popupMenu(); }
    void addPopupAction(PopupSlot slot, QAction *action) { m_actions.addPopupAction(slot, action); }
    // Registrations of the other subsystems.
    void addMode(MapModeSlot slot, MapMode *mode);
    void removeMode(MapMode *mode);
    // Whether a mode registered at `slot` is on.
    bool isModeOn(MapModeSlot slot) const;
    // Whether a drawing mode other than `besides` is on: a drawing mode
    // refuses to start then, and the matrix commands wait.
    bool drawingModeOn(const MapMode *besides = nullptr) const;
    int addLayer(RedrawSlot slot, const QString &name, RedrawPipeline::Step step);
    int addLayer(RedrawSlot slot, const QString &name, RedrawPipeline::ScreenStep step);
    int addLayer(RedrawSlot slot, const QString &name, RedrawPipeline::Step step, RedrawPipeline::VectorStep vector);
    void addOverlay(MapOverlay *overlay);
    void removeOverlay(MapOverlay *overlay);

    QPointF referencePoint() const { return m_viewport.referencePoint(); }
    void setReferencePoint(QPointF p);
    // Canvas pointer set by a mode; it stays until the next drag ends. An
    // empty path or an unreadable picture: unchanged / default arrow.
    void setCanvasCursor(const QCursor &cursor);
    void setCanvasPointer(const QString &picturePath);
    void endDrag();
    // The bare map's tooltip (the region under the pointer); icons show
    // their titles.
    void setCanvasToolTip(const QString &text) { m_canvasToolTip = text; }
    QString toolTipAt(QPointF map) const;
    bool isPanning() const { return m_panning; }
    void setCalibration(const GeoCalibration &calibration) { m_calibration = calibration; }
    const GeoCalibration &calibration() const { return m_calibration; }

    // The handlers, public so that the main window and tests can drive them.
    void PressOnMap(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPointF map);
    void MoveOnMap(QPointF map);
    void ReleaseOnMap(QPointF map);
    void IconClick(int n);
    void IconMove(int n);
    QString iconStatusText(int n) const;
    QTimer &Timer1() { return m_timer1; }
    void Timer1_Timer();

signals:
    void statusTextChanged(const QString &text);
    // City title, data file and geographic position, for the window caption.
    void positionCaptionChanged(const QString &caption);
    void referencePointChanged(QPointF point);
    // The canvas moved inside the viewport, or the viewport changed size
    // (the Navigator's rectangle follows): drags, keys, Enlarge, resizing.
    void viewMoved();
    // A drag ended at the map point (the Zoomer looks there when shown).
    void dragReleased(QPointF map);
    // Pointer over the bare map, before the caption (hover rings, region tips).
    void pointerMovedOnMap(QPointF map);
    // Double-click on the bare map, with the reference point.
    void mapDoubleClicked(QPointF referencePoint);
    void iconClicked(int n);
    void iconDoubleClicked(int n);
    // Right press on icon n; `at` is the icon's bottom right corner in the
    // widget, where its pop-up opens.
    void iconContextMenuRequested(int n, QPoint at);
    void navigatorCopyRequested(const QImage &canvas);
    void zoomChanged(double zoom);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    static constexpr double kWheelNotchPixels = 60;

    void connectActions();
    void setMapSize(QSize size);
    // The wheel without Ctrl scrolls the map: vertically, or sideways with
    // Shift or a sideways wheel.
    void scrollByWheel(QWheelEvent *event);
    void toggleSwitch(bool *option, bool on);
    void toggleIconSwitch(bool *option, bool on);
    // A full rebuild by a menu command: when the menu is closing, the
    // rebuild waits until the map has been painted without it.
    void reDrawFromMenu();
    void watchMenus();
    void noteMenuClosing();
    void setIconSize(double stretch);
    void chooseCustomMap();
    void chooseBackColor();
    void invertCommand(bool on);
    bool iconsBlocked() const;
    // A mode that would take a press with these modifiers is on.
    bool modeTakesPress(Qt::KeyboardModifiers modifiers) const;
    MapOverlay *overlayAt(QPointF map) const;
    int iconUnder(QPointF map) const;
    void showPopup(QPoint at);
    // The one place where a pointer position becomes a map point.
    QPointF mapAt(QPointF widgetPos) const;
    void viewZoomed(double before);
    void updateCursor();

    CityData &m_doc;
    Platform &m_platform;
    MapScene m_scene;
    Viewport m_viewport;
    MapViewActions m_actions;
    GeoCalibration m_calibration;
    QTimer m_timer1;
    QList<QPair<MapModeSlot, MapMode *>> m_modes;

    bool m_menuClosing = false;
    bool m_panning = false;
    int m_moveCount = 0;
    int m_pressedIcon = 0;
    MapOverlay *m_pressedOverlay = nullptr;
    int m_hoveredIcon = 0;
    QCursor m_canvasCursor;
    QString m_canvasToolTip;
    int m_wheelDelta = 0;  // eighths of a degree not yet turned into a step
};

} // namespace moravel
