// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapview.h"

#include "mapoverlay.h"
#include "mapvariants.h"
#include "zoomsteps.h"

#include "document/citydata.h"
#include "platform/platform.h"
#include "platform/plaintext.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPen>
#include <QPixmap>
#include <QSet>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace moravel {

namespace {

// Only these three turn a press into a modified one; the keypad flag or the Meta key leaves it
// plain.
constexpr Qt::KeyboardModifiers kModifierKeys = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;

} // namespace

MapView::MapView(CityData &doc, Platform &platform, QWidget *parent)
    : QWidget(parent), m_doc(doc), m_platform(platform), m_scene(doc), m_actions(doc),
      m_calibration(GeoCalibration::city())
{
    setObjectName(QStringLiteral("Picture1"));
    // Without tracking, Qt sends moves only while a button is held, and hovering over icons and
    // overlays would never be noticed.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Qt then skips erasing the background, so paintEvent() has to cover every exposed pixel
    // itself, gaps beside the canvas included.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMapSize(QSize(doc.Options.mapWidth, doc.Options.mapHeight));
    m_viewport.setViewportSize(size());

    // Blinker ticks are half a second long, so this interval and blinkTick() must change together.
    m_timer1.setInterval(500);
    connect(&m_timer1, &QTimer::timeout, this, &MapView::Timer1_Timer);

    // The changed rectangle is in map coordinates and is dropped here: any change repaints the
    // whole widget.
    connect(&m_scene, &MapScene::changed, this, [this] { update(); });
    connect(&m_scene, &MapScene::statusTextChanged, this, &MapView::statusTextChanged);
    connect(&m_scene, &MapScene::mapVariantChanged, &m_actions, &MapViewActions::checkVariant);
    connect(&m_scene, &MapScene::navigatorCopyRequested, this, &MapView::navigatorCopyRequested);
    connectActions();
    watchMenus();
}

MapView::~MapView() = default;

void MapView::connectActions()
{
    for (QAction *a : m_actions.variants()) {
        const int mapType = a->data().toInt();
        if (mapType == MapVariants::Custom) {
            connect(a, &QAction::triggered, this, &MapView::chooseCustomMap);
        } else {
            connect(a, &QAction::triggered, this, [this, mapType] {
                int mt = mapType;
                setMap(mt);
            });
        }
    }
    connect(m_actions.backColor(), &QAction::triggered, this, &MapView::chooseBackColor);
    connect(m_actions.invertMap(), &QAction::triggered, this, &MapView::invertCommand);
    connect(m_actions.grid(), &QAction::triggered, this, [this](bool on) {
        m_doc.Options.grid = on;
        // Drawn as it is painted, as "Refresh" is: the grid lies over every
        // part of the map.
        m_scene.reDrawLazily();
    });
    connect(m_actions.special(), &QAction::triggered, this,
            [this](bool on) { toggleIconSwitch(&m_doc.Options.special, on); });
    connect(m_actions.captions(), &QAction::triggered, this,
            [this](bool on) { toggleIconSwitch(&m_doc.Options.objectCaptions, on); });
    connect(m_actions.updateNavigator(), &QAction::triggered, this, [this](bool on) {
        m_scene.setUpdateNavigator(on);
        reDrawFromMenu();
    });
    // Read by the drag; no redraw.
    connect(m_actions.showMapWhileMoving(), &QAction::triggered, this,
            [this](bool on) { m_doc.Options.showMapWhileMoving = on; });
    connect(m_actions.strech100(), &QAction::triggered, this, [this] { setIconSize(1.0); });
    connect(m_actions.strech50(), &QAction::triggered, this, [this] { setIconSize(1.5); });
    connect(m_actions.strech25(), &QAction::triggered, this, [this] { setIconSize(2.0); });
    connect(m_actions.zoomIn(), &QAction::triggered, this, &MapView::zoomIn);
    connect(m_actions.zoomOut(), &QAction::triggered, this, &MapView::zoomOut);
    connect(m_actions.actualSize(), &QAction::triggered, this, &MapView::actualSize);
    connect(m_actions.fitMap(), &QAction::triggered, this, &MapView::fitMap);
    // The keys work wherever the map's window is active, menu or not.
    addActions(m_actions.zoomActions());
    connect(m_actions.refresh(), &QAction::triggered, this, [this] {
        m_scene.hideShower();  // a fresh map, without leftovers of the last click
        // Drawn as it is painted: nothing for a closing menu to wait for.
        m_scene.reDrawLazily();
    });
}

// ---- canvas and viewport ----

void MapView::setMapSize(QSize size)
{
    // The viewport is given the size the scene reports back rather than the one asked for, so that
    // the two agree whatever size the canvas took.
    m_scene.setMapSize(size);
    m_viewport.setCanvasSize(m_scene.mapSize());
}

void MapView::prepareCanvas()
{
    m_viewport.setCanvasPosition(0, 0);
    m_scene.clearCanvas();
    update();
    emit viewMoved();
}

void MapView::setMap(qint32 &mt)
{
    m_scene.setMap(mt);
}

void MapView::reDraw(RedrawSlot last)
{
    m_scene.reDraw(last);
}

void MapView::reDrawIcons()
{
    m_scene.reDrawIcons();
}

void MapView::reDrawArea(const QRect &mapRect)
{
    m_scene.reDrawArea(mapRect);
}

void MapView::Enlarge(double x, double y)
{
    m_viewport.Enlarge(x, y);
    update();
    emit viewMoved();
}

void MapView::CorrectPicturePosition()
{
    m_viewport.CorrectPicturePosition();
    update();
    emit viewMoved();
}

// ---- zoom ----

void MapView::setZoom(double zoom, QPointF anchor)
{
    const double before = m_viewport.zoom();
    m_viewport.setZoom(zoom, anchor);
    viewZoomed(before);
}

void MapView::setZoom(double zoom)
{
    setZoom(zoom, QPointF(width() / 2.0, height() / 2.0));
}

void MapView::viewZoomed(double before)
{
    if (m_viewport.zoom() == before)
        return;
    m_scene.hideShower();  // it stood beside an icon that has moved on the screen
    update();
    emit zoomChanged(m_viewport.zoom());
    emit viewMoved();
}

void MapView::zoomIn()
{
    setZoom(ZoomSteps::larger(zoom()));
}

void MapView::zoomOut()
{
    setZoom(ZoomSteps::smaller(zoom()));
}

void MapView::actualSize()
{
    setZoom(1.0);
}

void MapView::fitMap()
{
    const double before = zoom();
    m_viewport.setZoom(m_viewport.fitZoom());
    // Whole in the window, and centred (at natural size the map is pinned
    // to the top left, as it always was).
    const QSize map = m_scene.mapSize();
    m_viewport.Enlarge(map.width() / 2.0, map.height() / 2.0);
    viewZoomed(before);
    update();
    emit viewMoved();
}

QString MapView::zoomText() const
{
    return QStringLiteral("Zoom: ") + ZoomSteps::percentText(zoom());
}

void MapView::updateMap(const QRectF &mapRect)
{
    update(m_viewport.toViewport(mapRect));
}

QPointF MapView::mapAt(QPointF widgetPos) const
{
    // Whole widget pixels, as the events of the window system come.
    return m_viewport.toMap(widgetPos.toPoint());
}

void MapView::wheelEvent(QWheelEvent *event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        scrollByWheel(event);
        return;
    }
    // One step per notch; a touchpad's small deltas add up to one.
    m_wheelDelta += event->angleDelta().y();
    const QPointF at = event->position();
    while (m_wheelDelta >= 120) {
        m_wheelDelta -= 120;
        setZoom(ZoomSteps::larger(zoom()), at);
    }
    while (m_wheelDelta <= -120) {
        m_wheelDelta += 120;
        setZoom(ZoomSteps::smaller(zoom()), at);
    }
    event->accept();
}

void MapView::scrollByWheel(QWheelEvent *event)
{
    // A touchpad tells pixels; a wheel tells notches of 120, three lines of
    // 20 pixels each, as scrollable views do.
    QPointF delta = event->pixelDelta().isNull() ? QPointF(event->angleDelta()) / 120.0 * kWheelNotchPixels
                                                 : QPointF(event->pixelDelta());
    // Shift turns a vertical wheel sideways.
    if (event->modifiers() & Qt::ShiftModifier && delta.x() == 0)
        delta = QPointF(delta.y(), 0);
    if (delta.isNull()) {
        event->ignore();
        return;
    }
    m_viewport.scrollBy(delta);
    emit viewMoved();
    update();
    event->accept();
}

void MapView::InvertCanvas()
{
    m_scene.InvertCanvas();
}

// Switching on inverts the canvas as it stands; switching off needs a rebuild. The flag is set
// first so that the rebuild finds the new state.
void MapView::invertCommand(bool on)
{
    m_scene.setInvertMap(on);
    if (on)
        InvertCanvas();
    else
        reDrawFromMenu();  // rebuilds without the inversion
}

// Writes the option through the pointer before rebuilding. Unlike toggleIconSwitch() it always
// rebuilds in full and at once, even while a menu is closing.
void MapView::toggleSwitch(bool *option, bool on)
{
    *option = on;
    reDraw();
}

void MapView::toggleIconSwitch(bool *option, bool on)
{
    *option = on;
    // The option has already changed when this is asked. The icons-only way draws lazily, so it
    // need not wait for a closing menu; the full rebuild does.
    if (m_scene.canRedrawIconsOnly())
        reDrawIcons();
    else
        reDrawFromMenu();
}

void MapView::addViewMenuItems(QMenu *view)
{
    m_actions.addViewMenuItems(view);
    // The entries now sit in one more menu, which has to be watched as well.
    watchMenus();
}

// The menus holding the map's commands tell when they close, so that a
// command taken from one knows.
void MapView::watchMenus()
{
    // A set, because one menu usually holds several of these actions and needs connecting only
    // once.
    QSet<QMenu *> menus;
    QList<QAction *> actions = m_actions.variants();
    actions << m_actions.backColor() << m_actions.invertMap() << m_actions.grid() << m_actions.special()
            << m_actions.captions() << m_actions.updateNavigator() << m_actions.refresh();
    // An action's associated objects can also be toolbars or other widgets; the cast keeps the
    // menus alone.
    for (QAction *a : std::as_const(actions))
        for (QObject *o : a->associatedObjects())
            if (auto *menu = qobject_cast<QMenu *>(o))
                menus.insert(menu);
    // This runs again whenever entries are added to a menu. Qt::UniqueConnection drops the
    // repeats, and it works only with a pointer to a member function, not with a lambda.
    for (QMenu *menu : std::as_const(menus))
        connect(menu, &QMenu::aboutToHide, this, &MapView::noteMenuClosing, Qt::UniqueConnection);
}

void MapView::noteMenuClosing()
{
    // The command, if any, is triggered before the next turn of the event loop.
    m_menuClosing = true;
    // Lowers the flag on the next turn, so that a command given later by a shortcut is not taken
    // for one from a menu.
    QTimer::singleShot(0, this, [this] { m_menuClosing = false; });
}

void MapView::reDrawFromMenu()
{
    // No menu is closing, for instance after a keyboard shortcut, so nothing on screen has to be
    // uncovered first.
    if (!m_menuClosing) {
        reDraw();
        return;
    }
    // The menu goes and the map shows as it was; whoever reads the canvas
    // before the rebuild has run gets it run first.
    m_scene.reDrawLater();
    // Several commands may each queue such a call. The first to run does the rebuild, and the rest
    // find nothing pending and return, as they do when a reader of the canvas forced it earlier.
    QTimer::singleShot(0, this, [this] {
        if (!m_scene.reDrawPending())
            return;
        // repaint() paints at once where update() would only queue it, so the area the menu
        // covered is shown before the rebuild holds up the event loop.
        repaint();
        m_scene.reDraw();
    });
}

void MapView::chooseCustomMap()
{
    // The entry's mark belongs to setMap; a cancelled dialog changes nothing.
    m_actions.checkVariant(m_scene.checkedVariant());
    const QString file = m_platform.ChooseOpenFile(QStringLiteral("Picture Files|*.jpg;*.jpeg;*.gif;*.bmp"),
                                                   QStringLiteral("Open Picture for Background"));
    if (file.isEmpty())
        return;
    // setMap() is passed only the variant number, so the path has to be in the document before the
    // call.
    m_doc.BackPicture = file;
    int mt = MapVariants::Custom;
    setMap(mt);
}

void MapView::chooseBackColor()
{
    // The dialog starts from the present colour; cancelling it leaves both the document and the
    // canvas alone.
    m_platform.setChosenColour(m_doc.BackColor);
    if (!m_platform.ChooseColour())
        return;
    m_doc.BackColor = m_platform.chosenColour();
    reDraw();
}

// ---- icons ----

void MapView::rebuildIcons()
{
    // Hover, press and pop-up refer to icons by number, and a number may mean another icon or none
    // after the rebuild, so all three are dropped first.
    m_hoveredIcon = 0;
    m_pressedIcon = 0;
    m_scene.hideShower();
    m_scene.icons().rebuild(m_doc);
    m_actions.syncChecks();
    update();
}

void MapView::strechIcons(bool stretch)
{
    // The factor is read from the document, so IconStretch must be set before this call, as
    // setIconSize() does.
    m_scene.icons().strechIcons(m_doc.IconStretch, stretch);
    update();
}

void MapView::setIconSize(double stretch)
{
    // Saved with the options; not a change to the document.
    m_doc.IconStretch = stretch;
    // At 1.0 the icons go back to natural size. The exact comparison is sound because the menu
    // passes the literals 1.0, 1.5 and 2.0, which a double holds exactly.
    strechIcons(stretch != 1.0);
    m_actions.syncChecks();
}

void MapView::Blink(double x, double y, int sec)
{
    m_scene.Blink(x, y, sec);
    // Starting a running timer restarts its interval, so a second blink gets a whole half second
    // before its first tick.
    m_timer1.start();
}

void MapView::Timer1_Timer()
{
    if (!m_scene.blinkTick())
        m_timer1.stop();
}

// One mode that is on and blocks icons is enough. Clicks, double-clicks and context menus are then
// withheld, but the icon still swallows the press.
bool MapView::iconsBlocked() const
{
    for (const auto &[slot, mode] : m_modes)
        if (mode->blocksIcons() && mode->isOn())
            return true;
    return false;
}

int MapView::iconUnder(QPointF map) const
{
    return m_scene.icons().iconAt(map, zoom());
}

// With tag "School", text "No 5" and tel " 123 " this gives "School : No 5;   Contacts:123". A
// blank tel drops the contacts part, and an unknown number gives an empty string.
QString MapView::iconStatusText(int n) const
{
    if (!m_doc.Objects.has(n))
        return QString();
    const CityObject &o = m_doc.Objects[n];
    QString text = o.tag + QLatin1String(" : ") + o.text;
    const QString tel = o.tel.trimmed();
    if (!tel.isEmpty())
        text += QLatin1String(";   Contacts:") + tel;
    return text;
}

void MapView::IconMove(int n)
{
    if (n == 0)
        return;
    emit statusTextChanged(iconStatusText(n));
    m_scene.icons().bringToFront(n);
    // The status text is sent on each move over the icon, but a repaint is asked for only when the
    // pointer comes to another icon.
    if (n != m_hoveredIcon) {
        m_hoveredIcon = n;
        update();
    }
    updateCursor();
}

void MapView::IconClick(int n)
{
    if (n == 0 || iconsBlocked())
        return;
    m_doc.ActiveObject = n;
    m_scene.HighlightIcon(n);
    // The part of the map the user sees, so that the pop-up stays on it.
    m_scene.showThumbnail(n, m_viewport.toMap(rect()).toAlignedRect(), zoom());
    emit iconClicked(n);
}

// ---- registrations ----

void MapView::addMode(MapModeSlot slot, MapMode *mode)
{
    // Keeps the list sorted by slot, with modes of equal slot in the order they were added;
    // presses and keys are offered in that order. Only the pointer is stored, so a mode must be
    // removed before it is deleted.
    auto at = std::upper_bound(m_modes.begin(), m_modes.end(), slot,
                               [](MapModeSlot s, const QPair<MapModeSlot, MapMode *> &e) { return s < e.first; });
    m_modes.insert(at, qMakePair(slot, mode));
}

void MapView::removeMode(MapMode *mode)
{
    m_modes.removeIf([mode](const QPair<MapModeSlot, MapMode *> &e) { return e.second == mode; });
}

bool MapView::isModeOn(MapModeSlot slot) const
{
    for (const auto &[at, mode] : m_modes)
        if (at == slot && mode->isOn())
            return true;
    return false;
}

bool MapView::drawingModeOn(const MapMode *besides) const
{
    for (const auto &[slot, mode] : m_modes)
        if (mode != besides && isDrawingSlot(slot) && mode->isOn())
            return true;
    return false;
}

// Tells without side effects whether PressOnMap() would offer the press to a mode that may take
// it. Modes in the Always slot and those that only observe do not count.
bool MapView::modeTakesPress(Qt::KeyboardModifiers modifiers) const
{
    const bool modifier = (modifiers & kModifierKeys) != 0;
    for (const auto &[slot, mode] : m_modes)
        if (slot != MapModeSlot::Always && mode->isOn() && !mode->observesOnly()
            && (!modifier || mode->takesModifiedPresses()))
            return true;
    return false;
}

// Only registers the step; unlike addOverlay(), nothing is repainted here.
int MapView::addLayer(RedrawSlot slot, const QString &name, RedrawPipeline::Step step)
{
    return m_scene.pipeline().add(slot, name, std::move(step));
}

int MapView::addLayer(RedrawSlot slot, const QString &name, RedrawPipeline::ScreenStep step)
{
    return m_scene.pipeline().add(slot, name, std::move(step));
}

int MapView::addLayer(RedrawSlot slot, const QString &name, RedrawPipeline::Step step,
                      RedrawPipeline::VectorStep vector)
{
    return m_scene.pipeline().add(slot, name, std::move(step), std::move(vector));
}

void MapView::addOverlay(MapOverlay *overlay)
{
    m_scene.addOverlay(overlay);
    update();
}

void MapView::removeOverlay(MapOverlay *overlay)
{
    // Otherwise the coming button release would be sent to an overlay that is no longer
    // registered.
    if (m_pressedOverlay == overlay)
        m_pressedOverlay = nullptr;
    m_scene.removeOverlay(overlay);
    update();
}

// The overlay painted last is on top, so it is asked first.
MapOverlay *MapView::overlayAt(QPointF map) const
{
    const QList<MapOverlay *> &overlays = m_scene.overlays();
    for (auto it = overlays.crbegin(); it != overlays.crend(); ++it)
        if ((*it)->contains(map))
            return *it;
    return nullptr;
}

void MapView::setReferencePoint(QPointF p)
{
    m_viewport.setReferencePoint(p);
    emit referencePointChanged(p);
}

void MapView::setCanvasCursor(const QCursor &cursor)
{
    m_canvasCursor = cursor;
    updateCursor();
}

// An empty path brings back the default cursor, while a picture that cannot be loaded keeps the
// present one.
void MapView::setCanvasPointer(const QString &picturePath)
{
    if (picturePath.isEmpty()) {
        setCanvasCursor(QCursor());
        return;
    }
    const QPixmap picture(picturePath);
    if (!picture.isNull())
        setCanvasCursor(QCursor(picture));
}

void MapView::endDrag()
{
    // With the flag down, further moves no longer drag the map, and ReleaseOnMap() returns at once
    // without clamping the position or emitting dragReleased.
    m_panning = false;
}

QString MapView::toolTipAt(QPointF map) const
{
    // An icon's own tip wins even when it is empty; the canvas tip is then not used in its place.
    if (const int n = iconUnder(map))
        return m_scene.icons().icon(n).tooltip;
    return m_canvasToolTip;
}

bool MapView::event(QEvent *event)
{
    if (event->type() == QEvent::NativeGesture) {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            // A pinch: the zoom follows the fingers, about the point between them.
            setZoom(zoom() * (1.0 + gesture->value()), mapFromGlobal(gesture->globalPosition()));
            return true;
        }
    }
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QString text = toolTipAt(mapAt(help->pos()));
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), plainToolTip(text), this);  // titles the user typed
        return true;
    }
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        update();  // the focus frame
    return QWidget::event(event);
}

void MapView::updateCursor()
{
    // Panning comes first, so that the closed hand stays while the map is dragged across icons.
    if (m_panning)
        setCursor(m_canvasCursor);
    else if (m_hoveredIcon)
        setCursor(Qt::PointingHandCursor);
    else
        setCursor(m_canvasCursor);
}

// ---- options ----

void MapView::applyOptions(const QList<OptionId> &applied)
{
    const ViewOptions &o = m_doc.Options;
    const double before = zoom();
    // The scroll position is kept in map pixels (as at natural size), so
    // that a file means the same place whatever zoom reads it.
    const double z = applied.contains(OptionId::Zoom) ? o.zoom : before;
    m_viewport.setZoomFactor(z);
    for (OptionId key : applied) {
        switch (key) {
        case OptionId::X: m_viewport.setCanvasPosition(o.mapX * z, m_viewport.canvasTop()); break;
        case OptionId::Y: m_viewport.setCanvasPosition(m_viewport.canvasLeft(), o.mapY * z); break;
        case OptionId::MapWidth:
        case OptionId::MapHeight: setMapSize(QSize(o.mapWidth, o.mapHeight)); break;
        default: break;  // switches and icon size: the marks below; the rest lives in the document
        }
    }
    m_actions.syncChecks();
    update();
    if (zoom() != before)
        emit zoomChanged(zoom());
    emit viewMoved();
}

void MapView::collectOptions()
{
    ViewOptions &o = m_doc.Options;
    o.grid = m_actions.grid()->isChecked();
    o.special = m_actions.special()->isChecked();
    o.objectCaptions = m_actions.captions()->isChecked();
    o.showMapWhileMoving = m_actions.showMapWhileMoving()->isChecked();
    const double z = zoom();
    o.zoom = z;
    // At natural size the canvas's own position; zoomed, the same in map
    // pixels, never beyond the top left (where a centred map would be).
    if (z == 1.0) {
        o.mapX = int(std::floor(m_viewport.canvasLeft()));
        o.mapY = int(std::floor(m_viewport.canvasTop()));
    } else {
        o.mapX = int(std::floor(std::min(0.0, m_viewport.canvasLeft() / z)));
        o.mapY = int(std::floor(std::min(0.0, m_viewport.canvasTop() / z)));
    }
    o.mapWidth = m_scene.mapSize().width();
    o.mapHeight = m_scene.mapSize().height();
}

// ---- pointer and keys ----

void MapView::PressOnMap(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPointF map)
{
    const bool modifier = (modifiers & kModifierKeys) != 0;
    const auto modes = m_modes;  // a mode may register or remove modes
    for (const auto &[slot, mode] : modes) {
        // Modes in this slot see each press that gets as far as them, whether on or not, and their
        // answer is ignored, so they cannot stop the others.
        if (slot == MapModeSlot::Always) {
            mode->press(button, modifiers, map);
            continue;
        }
        if ((modifier && !mode->takesModifiedPresses()) || !mode->isOn())
            continue;
        // The first mode to take the press ends the matter: the reference point stays, no drag
        // starts and no menu opens.
        if (mode->press(button, modifiers, map)) {
            m_panning = false;
            return;
        }
    }
    // Navigation.
    setReferencePoint(map);
    if (button == Qt::RightButton) {
        showPopup(m_viewport.toViewport(map).toPoint());
    } else {
        // Any button other than the right one starts a drag. The hand goes into m_canvasCursor,
        // which ReleaseOnMap() sets back to the default.
        m_canvasCursor = QCursor(Qt::ClosedHandCursor);
        m_panning = true;
        updateCursor();
    }
}

void MapView::showPopup(QPoint at)
{
    QMenu *menu = m_actions.popupMenu();
    if (!menu->isEmpty())
        menu->popup(mapToGlobal(at));
}

void MapView::MoveOnMap(QPointF map)
{
    emit pointerMovedOnMap(map);
    // With this option off the map stands still during the drag and jumps once, when
    // ReleaseOnMap() follows the pointer.
    if (m_doc.Options.showMapWhileMoving && m_panning) {
        m_viewport.followPointer(map);
        update();
        emit viewMoved();
    }
    // True on every 16th move that gets here, as the count reaches 16 and starts again from 0.
    // This spares formatting the position for each move.
    if (++m_moveCount > 15) {
        m_scene.hideShower();
        emit positionCaptionChanged(m_doc.CityTitle + QLatin1String(" - ") + m_doc.DataFile + QLatin1String(": ")
                                    + m_calibration.positionText(map.x(), map.y()));
        m_moveCount = 0;
    }
    // Wipes the text that IconMove() left for the last icon.
    emit statusTextChanged(QString());
}

void MapView::ReleaseOnMap(QPointF map)
{
    // Nothing to finish when a mode took the press or the right button opened the menu.
    if (!m_panning)
        return;
    m_viewport.followPointer(map);
    // Clamping comes after the last follow step, since the drag may have pulled the canvas out of
    // its bounds.
    m_viewport.CorrectPicturePosition();
    m_canvasCursor = QCursor();
    m_panning = false;
    updateCursor();
    update();
    emit dragReleased(map);
    emit viewMoved();
}

void MapView::mousePressEvent(QMouseEvent *event)
{
    const QPointF map = mapAt(event->position());
    m_pressedIcon = 0;
    m_pressedOverlay = nullptr;
    if (MapOverlay *overlay = overlayAt(map)) {
        if (overlay->press(event->button(), event->modifiers(), map)) {
            m_pressedOverlay = overlay;
            return;
        }
    }
    if (const int n = iconUnder(map)) {
        if (event->button() == Qt::LeftButton) {
            m_pressedIcon = n;  // clicked on release over the same icon
        } else if (event->button() == Qt::RightButton && !iconsBlocked()) {
            const QRectF r = zoom() == 1.0 ? QRectF(m_scene.icons().icon(n).shownRect())
                                           : m_scene.icons().zoomedRect(n, zoom());
            emit iconContextMenuRequested(n, m_viewport.toViewport(r.bottomRight()).toPoint());
        }
        return;
    }
    PressOnMap(event->button(), event->modifiers(), map);
}

void MapView::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF map = mapAt(event->position());
    if (m_pressedOverlay)
        return;  // the overlay keeps the pointer until the button is released
    if (!m_panning && !m_pressedIcon) {
        const bool overShower = zoom() == 1.0 ? m_scene.showerRect().contains(map.toPoint())
                                              : m_scene.showerScreenRect(m_viewport.offset(), zoom())
                                                    .contains(event->position().toPoint());
        if (m_scene.showerShown() && overShower)
            m_scene.hideShower();
        if (event->buttons() == Qt::NoButton) {
            const QList<MapOverlay *> &overlays = m_scene.overlays();
            for (auto it = overlays.crbegin(); it != overlays.crend(); ++it)
                if ((*it)->hover(map))
                    return;
        }
        if (const int n = iconUnder(map)) {
            IconMove(n);
            return;
        }
    }
    if (m_pressedIcon)
        return;  // the icon keeps the pointer until the button is released
    if (m_hoveredIcon) {
        m_hoveredIcon = 0;
        updateCursor();
    }
    MoveOnMap(map);
}

void MapView::mouseReleaseEvent(QMouseEvent *event)
{
    const QPointF map = mapAt(event->position());
    if (MapOverlay *overlay = m_pressedOverlay) {
        m_pressedOverlay = nullptr;
        overlay->release(event->button(), map);
        return;
    }
    if (m_pressedIcon) {
        const int n = m_pressedIcon;
        m_pressedIcon = 0;
        if (event->button() == Qt::LeftButton && iconUnder(map) == n)
            IconClick(n);
        return;
    }
    ReleaseOnMap(map);
}

void MapView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Takes the place of the second press, as the window system delivers it.
    // Only the left button double-clicks: a quick second press of another
    // button is a press like any other (a right-click adds a route point).
    if (event->button() != Qt::LeftButton) {
        mousePressEvent(event);
        return;
    }
    const QPointF map = mapAt(event->position());
    m_pressedIcon = 0;
    m_pressedOverlay = nullptr;
    if (MapOverlay *overlay = overlayAt(map)) {
        overlay->doubleClick(event->button(), event->modifiers(), map);
        return;
    }
    if (const int n = iconUnder(map)) {
        if (!iconsBlocked())
            emit iconDoubleClicked(n);
        return;
    }
    // A drawing mode takes the second click as a press of its own (the next
    // corner), not as a double-click on the map.
    if (modeTakesPress(event->modifiers())) {
        PressOnMap(event->button(), event->modifiers(), map);
        return;
    }
    emit mapDoubleClicked(m_viewport.referencePoint());
}

void MapView::keyPressEvent(QKeyEvent *event)
{
    // Modes that are on get the key first, in slot order, and one that uses it keeps the map from
    // scrolling.
    for (const auto &[slot, mode] : m_modes)
        if (mode->isOn() && mode->key(event->key()))
            return;
    switch (event->key()) {
    case Qt::Key_Left: m_viewport.scrollStep(Viewport::Step::Left); break;
    case Qt::Key_Up: m_viewport.scrollStep(Viewport::Step::Up); break;
    case Qt::Key_Right: m_viewport.scrollStep(Viewport::Step::Right); break;
    case Qt::Key_Down: m_viewport.scrollStep(Viewport::Step::Down); break;
    default: break;
    }
    // Other keys come through here too: the position is clamped and the signals go out even when
    // nothing was scrolled.
    m_viewport.CorrectPicturePosition();
    emit referencePointChanged(m_viewport.referencePoint());
    emit viewMoved();
    update();
}

// ---- painting ----

void MapView::resizeEvent(QResizeEvent *event)
{
    // The viewport is what the user sees; the canvas is not re-clamped.
    QWidget::resizeEvent(event);
    m_viewport.setViewportSize(size());
    emit viewMoved();
}

void MapView::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    const QPoint offset = m_viewport.offset();
    const QRect exposed = event->rect();
    // Gaps a drag leaves beside the canvas, and round a map zoomed out
    // below the window's size.
    const QRect shown = zoom() == 1.0 ? QRect(offset, m_scene.mapSize())
                                      : QRectF(QPointF(offset), m_viewport.shownCanvasSize()).toAlignedRect();
    const QRegion gaps = QRegion(exposed) - QRegion(shown);
    for (const QRect &r : gaps)
        p.fillRect(r, palette().color(QPalette::Window));
    p.save();
    m_scene.paint(p, exposed, offset, zoom());
    p.restore();
    // The keys move the map while it has the focus: say so with a frame in
    // the highlight colour, lined inside so that it shows on any map.
    if (hasFocus()) {
        const QRect all = rect();
        const QRegion outer = QRegion(all) - QRegion(all.adjusted(2, 2, -2, -2));
        const QRegion lining = QRegion(all.adjusted(2, 2, -2, -2)) - QRegion(all.adjusted(3, 3, -3, -3));
        for (const QRect &r : outer)
            p.fillRect(r, palette().color(QPalette::Highlight));
        for (const QRect &r : lining)
            p.fillRect(r, palette().color(QPalette::HighlightedText));
    }
}

} // namespace moravel
