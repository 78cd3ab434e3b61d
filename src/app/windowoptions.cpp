// SPDX-License-Identifier: GPL-3.0-or-later
#include "windowoptions.h"

#include "document/citydata.h"
#include "platform/platform.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QRegion>
#include <QScreen>
#include <QTimer>
#include <QWindowStateChangeEvent>

#include <algorithm>
#include <cmath>
#include <limits>

namespace moravel {

namespace {

// At 96 dpi one pixel is 15 twips, at 144 dpi it is 10.
constexpr double kTwipsPerInch = 1440.0;

constexpr Qt::WindowStates kNotNormal = Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;

// What the frame adds to the client size. It is null before the window has been given a frame, and
// for a window without one, so callers take null to mean "not known".
QSize frameExtra(const QWidget *w)
{
    return w->frameGeometry().size() - w->geometry().size();
}

// The window manager's frame around the client area, each side.
QMargins frameMargins(const QWidget *w)
{
    const QRect frame = w->frameGeometry(), client = w->geometry();
    return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                    frame.bottom() - client.bottom());
}

// The product is 64-bit so that it cannot overflow an int, and the empty test keeps two negative
// sides from multiplying into a positive area.
qint64 area(const QRect &r)
{
    return r.isEmpty() ? 0 : qint64(r.width()) * r.height();
}

// Squared distance from a point to a rectangle, 0 inside it.
qint64 distance2(QPoint p, const QRect &r)
{
    // right() is the last column inside the rectangle, not one past it: for columns 0 to 1919, x =
    // 1919 gives 0 and x = 2000 gives 81.
    const qint64 dx = p.x() < r.left() ? r.left() - p.x() : p.x() > r.right() ? p.x() - r.right() : 0;
    const qint64 dy = p.y() < r.top() ? r.top() - p.y() : p.y() > r.bottom() ? p.y() - r.bottom() : 0;
    return dx * dx + dy * dy;
}

} // namespace

// Both references are kept, so the document and the platform must outlive this object.
WindowOptions::WindowOptions(CityData &doc, Platform &platform, QObject *parent)
    : QObject(parent), m_doc(doc), m_platform(platform)
{
}

// Moves the event filter along with the role, so that only the current main window's events
// complete a pending size or a restore. Null just detaches.
void WindowOptions::setMainWindow(QWidget *window)
{
    if (m_main)
        m_main->removeEventFilter(this);
    m_main = window;
    if (m_main)
        m_main->installEventFilter(this);
}

// The stored sizes include the frame, which is known only once the window
// is on screen: the size is set again then, so that it does not grow by the
// frame at every start.
bool WindowOptions::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving the state a file gave it, the window takes the file's place,
    // once the window system has put it where it remembers it.
    if (watched == m_main && event->type() == QEvent::WindowStateChange && m_restore.isValid()
        && (static_cast<QWindowStateChangeEvent *>(event)->oldState() & kNotNormal) && mainWindowNormal()) {
        const QRect place = m_restore;
        m_restore = QRect();
        QTimer::singleShot(0, this, [this, place] {
            if (m_main && mainWindowNormal())
                setOuterFrame(m_main, onScreen(place, availableScreens(), true));  // the screens may have changed
        });
    }
    if (watched == m_main && (m_pendingOuterWidth > 0 || m_pendingOuterHeight > 0 || m_fitWhenFramed)) {
        const QEvent::Type type = event->type();
        // The frame may be learnt only after the window was placed (a window
        // the manager had to push back onto a small screen): its first paint
        // or activation comes after.
        if (type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize || type == QEvent::Paint
            || type == QEvent::WindowActivate) {
            const QSize extra = frameExtra(m_main);
            if (m_main->isVisible() && !extra.isNull() && mainWindowNormal()) {
                // Where the frame was meant to go: the window system may have
                // put the client area there instead.
                QRect outer = m_main->frameGeometry();
                if (m_fitWhenFramed)
                    outer.moveTopLeft(m_fitFrame.topLeft());
                if (m_pendingOuterWidth > 0)
                    outer.setWidth(m_pendingOuterWidth);
                if (m_pendingOuterHeight > 0)
                    outer.setHeight(m_pendingOuterHeight);
                const bool fit = m_fitWhenFramed;
                m_pendingOuterWidth = m_pendingOuterHeight = 0;
                m_fitWhenFramed = false;
                // Placed before the frame was known, the window may have been
                // put with its client area where its frame belongs (the title
                // bar above the screen's top): fitted again by the frame.
                const QMargins margins = frameMargins(m_main);
                const QRect client =
                    fit ? clientOnScreen(outer, margins, availableScreens(), true) : outer.marginsRemoved(margins);
                if (client.marginsAdded(margins).topLeft() != m_main->frameGeometry().topLeft())
                    m_main->setGeometry(client);
                else if (client.size() != m_main->size())
                    m_main->resize(client.size());
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

// Rounds to the nearest pixel, which makes up for the fraction toTwips drops: at 110 dpi, 101
// pixels become 1322 twips, and those come back as 100.99, so 101. Repeated saving and loading
// therefore does not make a window creep.
int WindowOptions::toPixels(int twips, double dpi)
{
    return int(std::lround(twips * dpi / kTwipsPerInch));
}

// Floors instead of truncating, so coordinates left of or above the origin round the same way as
// positive ones.
int WindowOptions::toTwips(int pixels, double dpi)
{
    return int(std::floor(pixels * kTwipsPerInch / dpi));
}

// Tests only the three state bits, so whether the window is active plays no part. It uses m_main
// unchecked: callers make sure there is one.
bool WindowOptions::mainWindowNormal() const
{
    return !(m_main->windowState() & kNotNormal);
}

QRect WindowOptions::onScreen(const QRect &frame, const QList<QRect> &screens, bool resizable)
{
    if (screens.isEmpty() || frame.isEmpty())
        return frame;
    QRegion shown;
    for (const QRect &screen : screens)
        shown += screen & frame;
    qint64 onScreens = 0;
    for (const QRect &part : shown)
        onScreens += area(part);
    // A window that can be resized is wholly shown (its status bar at the
    // bottom included); one that cannot needs half of it on a screen.
    if (resizable ? onScreens >= area(frame) : 2 * onScreens >= area(frame))
        return frame;

    // The screen it overlaps most, else the one nearest to its centre.
    QRect nearest = screens.first();
    qint64 bestOverlap = -1;
    qint64 bestDistance = std::numeric_limits<qint64>::max();
    for (const QRect &screen : screens) {
        const qint64 overlap = area(screen & frame);
        const qint64 distance = distance2(frame.center(), screen);
        if (overlap > bestOverlap || (overlap == bestOverlap && distance < bestDistance)) {
            nearest = screen;
            bestOverlap = overlap;
            bestDistance = distance;
        }
    }
    QRect placed = frame;
    if (resizable)
        placed.setSize(placed.size().boundedTo(nearest.size()));
    // Inside it; one still larger keeps its top left corner on the screen.
    const auto inside = [](int at, int extent, int start, int room) {
        return std::max(start, std::min(at, start + room - extent));
    };
    placed.moveLeft(inside(placed.left(), placed.width(), nearest.left(), nearest.width()));
    placed.moveTop(inside(placed.top(), placed.height(), nearest.top(), nearest.height()));
    return placed;
}

QRect WindowOptions::clientOnScreen(const QRect &frame, const QMargins &margins, const QList<QRect> &screens,
                                    bool resizable)
{
    QRect placed = onScreen(frame, screens, resizable);
    // Never smaller than the frame itself.
    placed.setWidth(std::max(placed.width(), margins.left() + margins.right() + 1));
    placed.setHeight(std::max(placed.height(), margins.top() + margins.bottom() + 1));
    return placed.marginsRemoved(margins);
}

QList<QRect> WindowOptions::availableScreens()
{
    QList<QRect> areas;
    for (const QScreen *screen : QGuiApplication::screens())
        areas << screen->availableGeometry();
    return areas;
}

// Reads the options and not the window, because a maximised or minimised window was never given
// these values. The window serves only for its dpi.
QRect WindowOptions::storedMainFrame() const
{
    const ViewOptions &o = m_doc.Options;
    const double dpiX = m_main->logicalDpiX();
    const double dpiY = m_main->logicalDpiY();
    return QRect(toPixels(o.mainWindowLeft, dpiX), toPixels(o.mainWindowTop, dpiY), toPixels(o.mainWindowWidth, dpiX),
                 toPixels(o.mainWindowHeight, dpiY));
}

QRect WindowOptions::outerFrame(const QWidget *w) const
{
    const QSize extra = frameExtra(w);
    if (w->isVisible() && !extra.isNull())
        return w->frameGeometry();
    // Before the frame is known the stored outer size waits to be applied.
    QSize outer = w->size();
    // Each axis is replaced on its own, as the width and height keys arrive separately and one may
    // be pending without the other.
    if (w == m_main) {
        if (m_pendingOuterWidth > 0)
            outer.setWidth(m_pendingOuterWidth);
        if (m_pendingOuterHeight > 0)
            outer.setHeight(m_pendingOuterHeight);
    }
    return QRect(w->pos(), outer);
}

// Resizes only when the outer size differs. With the frame unknown, extra is null and the client
// gets the full outer size for now; the pending values let eventFilter take the frame off later.
// Only the main window has that filter, so only it gets pending values.
void WindowOptions::setOuterFrame(QWidget *w, const QRect &frame)
{
    const QSize extra = frameExtra(w);
    const bool frameKnown = w->isVisible() && !extra.isNull();
    if (frame.size() != outerFrame(w).size()) {
        w->resize(std::max(1, frame.width() - extra.width()), std::max(1, frame.height() - extra.height()));
        if (w == m_main && !frameKnown) {
            m_pendingOuterWidth = frame.width();
            m_pendingOuterHeight = frame.height();
        }
    }
    // A top-level window is moved by its frame's corner, so the position needs no correction for
    // the frame.
    w->move(frame.topLeft());
}

void WindowOptions::keepMainWindowOnScreen()
{
    if (!m_main || !mainWindowNormal())
        return;
    const QRect frame = outerFrame(m_main);
    const QRect placed = onScreen(frame, availableScreens(), true);
    if (placed != frame)
        setOuterFrame(m_main, placed);
}

// Only their positions are stored: a tool window is moved, never resized.
void WindowOptions::keepToolOnScreen(QWidget *w)
{
    const QRect frame = outerFrame(w);
    // A tool larger than the screen keeps its size and ends with its top left corner on it.
    const QRect placed = onScreen(frame, availableScreens(), false);
    if (placed != frame)
        w->move(placed.topLeft());
}

// Puts one option into effect. Each geometry key changes one axis and takes the other from the
// window, so width, height, left and top may come in any order. The caller has checked that there
// is a main window.
void WindowOptions::applyMainWindow(OptionId key)
{
    const ViewOptions &o = m_doc.Options;
    QWidget *w = m_main;
    if (key == OptionId::MainWindowState) {
        m_restore = QRect();  // a new state: the keys that follow tell the place
        // Clears only the three state bits and keeps the rest, such as the active one. A stored
        // value other than 1 or 2 means normal.
        Qt::WindowStates state = w->windowState() & ~kNotNormal;
        if (o.mainWindowState == 1)
            state |= Qt::WindowMinimized;
        else if (o.mainWindowState == 2)
            state |= Qt::WindowMaximized;
        w->setWindowState(state);
        return;
    }
    // A maximised or minimised window keeps its state and ignores the stored size.
    if (!mainWindowNormal())
        return;
    const double dpiX = w->logicalDpiX();
    const double dpiY = w->logicalDpiY();
    const QSize extra = frameExtra(w);
    const bool frameKnown = w->isVisible() && !extra.isNull();
    switch (key) {
    case OptionId::MainWindowWidth: {
        const int outer = toPixels(o.mainWindowWidth, dpiX);
        // At least one pixel remains when the stored width is smaller than the frame.
        w->resize(std::max(1, outer - extra.width()), w->height());
        // With the frame known the size is already exact, and an older pending value must not be
        // applied over it.
        m_pendingOuterWidth = frameKnown ? 0 : outer;
        break;
    }
    case OptionId::MainWindowHeight: {
        const int outer = toPixels(o.mainWindowHeight, dpiY);
        w->resize(w->width(), std::max(1, outer - extra.height()));
        m_pendingOuterHeight = frameKnown ? 0 : outer;
        break;
    }
    case OptionId::MainWindowLeft:
        w->move(toPixels(o.mainWindowLeft, dpiX), w->pos().y());
        break;
    case OptionId::MainWindowTop:
        w->move(w->pos().x(), toPixels(o.mainWindowTop, dpiY));
        break;
    default:
        break;
    }
}

void WindowOptions::apply(const QList<OptionId> &keys)
{
    const ViewOptions &o = m_doc.Options;
    bool mainPlaced = false;
    QList<QWidget *> toolsPlaced;
    for (const OptionId key : keys) {
        const int k = int(key);
        if (k >= int(OptionId::MainWindowState) && k <= int(OptionId::MainWindowTop)) {
            if (m_main) {
                applyMainWindow(key);
                mainPlaced = mainPlaced || key != OptionId::MainWindowState;
            }
        } else if (k >= int(OptionId::NX) && k <= int(OptionId::YY)) {
            const int tool = (k - int(OptionId::NX)) / 2;
            QWidget *w = m_tools[tool];
            if (!w)
                continue;
            m_placed[tool] = true;
            if (!toolsPlaced.contains(w))
                toolsPlaced << w;
            if ((k - int(OptionId::NX)) % 2 == 0)
                w->move(toPixels(o.toolX[tool], w->logicalDpiX()), w->pos().y());
            else
                w->move(w->pos().x(), toPixels(o.toolY[tool], w->logicalDpiY()));
        } else if (k >= int(OptionId::Objects) && k <= int(OptionId::Types)) {
            const ViewOptions::Tool tool = ToolsByShowKey[k - int(OptionId::Objects)];
            QWidget *w = m_tools[tool];
            // Only ever opens: a window already open stays open on 0.
            if (w && o.toolShown[tool]) {
                w->show();
                m_platform.KeepOnTop(w, true);
            }
        }
    }
    // Once every key is in: the place as a whole decides whether it is on a
    // screen.
    if (mainPlaced) {
        if (mainWindowNormal()) {
            keepMainWindowOnScreen();
            m_fitWhenFramed = m_main->isHidden() || frameExtra(m_main).isNull();
            m_fitFrame = outerFrame(m_main);
        }
        else
            m_restore = onScreen(storedMainFrame(), availableScreens(), true);
    }
    for (QWidget *w : std::as_const(toolsPlaced))
        if (w)
            keepToolOnScreen(w);
}

// Without a recorded place the window stays where its maker put it. An empty `shown` makes
// collectTool fall back on visibility, and a null window just forgets the tool.
void WindowOptions::adoptToolWindow(ViewOptions::Tool tool, QWidget *window, std::function<bool()> shown)
{
    m_tools[tool] = window;
    m_shown[tool] = std::move(shown);
    // A window made anew comes back where the last one was left.
    if (window && m_placed[tool]) {
        window->move(toPixels(m_doc.Options.toolX[tool], window->logicalDpiX()),
                     toPixels(m_doc.Options.toolY[tool], window->logicalDpiY()));
        keepToolOnScreen(window);
    }
}

void WindowOptions::releaseToolWindow(ViewOptions::Tool tool)
{
    QWidget *w = m_tools[tool];
    if (!w)
        return;
    // Must come first: it needs the window to read the place from, and it also sets toolShown,
    // which the next line overrides. Once the pointer is null, collect leaves the saved place
    // alone.
    collectTool(tool);
    m_doc.Options.toolShown[tool] = false;
    m_placed[tool] = true;
    m_tools[tool] = nullptr;
}

// The tool must have a window. The position includes the frame, matching what move takes in apply.
void WindowOptions::collectTool(int tool)
{
    ViewOptions &o = m_doc.Options;
    QWidget *w = m_tools[tool];
    o.toolX[tool] = toTwips(w->pos().x(), w->logicalDpiX());
    o.toolY[tool] = toTwips(w->pos().y(), w->logicalDpiY());
    o.toolShown[tool] = m_shown[tool] ? m_shown[tool]() : w->isVisible();
}

void WindowOptions::collect()
{
    ViewOptions &o = m_doc.Options;
    if (m_main) {
        QWidget *w = m_main;
        const Qt::WindowStates state = w->windowState();
        // Minimised is tested first, so a window both minimised and maximised is stored as 1. Full
        // screen has no value of its own and is stored as 2.
        o.mainWindowState = state & Qt::WindowMinimized ? 1 : (state & (Qt::WindowMaximized | Qt::WindowFullScreen)) ? 2 : 0;
        // The window as it stands, maximised or not: a file saved maximised
        // reopens maximised and never applies these.
        const QRect frame = w->frameGeometry();
        if (frame.isValid()) {
            const double dpiX = w->logicalDpiX();
            const double dpiY = w->logicalDpiY();
            o.mainWindowWidth = toTwips(frame.width(), dpiX);
            o.mainWindowHeight = toTwips(frame.height(), dpiY);
            o.mainWindowLeft = toTwips(frame.left(), dpiX);
            o.mainWindowTop = toTwips(frame.top(), dpiY);
        }
    }
    for (int tool = 0; tool < ViewOptions::ToolCount; ++tool)
        if (m_tools[tool])
            collectTool(tool);
}

} // namespace moravel
