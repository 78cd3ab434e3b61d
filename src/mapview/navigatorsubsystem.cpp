// SPDX-License-Identifier: GPL-3.0-or-later
#include "navigatorsubsystem.h"

#include "mappictures.h"
#include "maplayoutprinter.h"
#include "mapprinter.h"
#include "mapview.h"
#include "navigator.h"
#include "zoomer.h"

#include "platform/platform.h"
#include "platform/shell.h"
#include "platform/toolwindow.h"

#include <QAction>
#include <QEvent>
#include <QKeySequence>
#include <QWindow>

namespace moravel {

NavigatorSubsystem::NavigatorSubsystem(CityData &doc, Platform &platform, MapView &map, QObject *parent)
    : QObject(parent),
      m_doc(doc),
      m_platform(platform),
      m_map(map),
      m_mapAlive(&map),
      m_base(QStringLiteral(":/moravel/navigator.png")),
      m_mnZoom(new QAction(QStringLiteral("Zoom"), this)),
      m_printer(new MapPrinter(platform, map, this)),
      m_layout(new MapLayoutPrinter(platform, map, this)),
      m_pictures(new MapPictures(platform, map, this))
{
    auto *toggle = new QAction(QStringLiteral("Navigator"), this);
    toggle->setObjectName(QStringLiteral("mnNavigate"));
    toggle->setShortcut(QKeySequence(QStringLiteral("Ctrl+W")));
    m_tool = new ToolWindow(platform, toggle, [this] { return makeNavigator(); }, this);
    m_tool->setStaysWhenMinimised(true);

    m_mnZoom->setObjectName(QStringLiteral("mnZoom"));
    connect(m_mnZoom, &QAction::triggered, this, &NavigatorSubsystem::mnZoom_Click);

    // Where the drag ended is the reference point, whether or not the map
    // followed the pointer meanwhile.
    connect(&map, &MapView::dragReleased, this, [this] { zoomerFollows(m_map.referencePoint()); });
}

NavigatorSubsystem::~NavigatorSubsystem()
{
    delete m_zoomer;
    delete m_tool;
}

QAction *NavigatorSubsystem::mnNavigate() const
{
    return m_tool->toggle();
}

Navigator *NavigatorSubsystem::navigator() const
{
    return qobject_cast<Navigator *>(m_tool->window());
}

Zoomer *NavigatorSubsystem::zoomer() const
{
    return m_zoomer;
}

QWidget *NavigatorSubsystem::makeNavigator()
{
    if (!m_mapAlive)
        return nullptr;
    auto *n = new Navigator(m_map, m_window, m_base, m_window);
    if (!m_time.isEmpty())
        n->setTime(m_time);
    connect(n, &Navigator::pressed, this, &NavigatorSubsystem::zoomerFollows);
    connect(n, &Navigator::activated, this, [this] { mnNavigate()->setChecked(true); });
    m_platform.KeepOnTop(n, true);
    return n;
}

void NavigatorSubsystem::attach(Shell &shell)
{
    m_window = shell.window();
    m_window->installEventFilter(this);
    shell.addMenuAction(MenuPlace::FileCommands, m_printer->mnPrint());
    shell.addMenuAction(MenuPlace::FileCommands, m_layout->mnPrintLayout());
    shell.addMenuAction(MenuPlace::Tools, m_pictures->mnSaveMapAs());
    shell.addStatusWidget(m_pictures->Command2());
    m_map.addPopupAction(PopupSlot::Zoom, m_mnZoom);
    // Made now, hidden, so that the data file can place and show it.
    shell.addToolWindow(ViewOptions::Navigator, *m_tool);
}

void NavigatorSubsystem::afterLoad(const LoadResult &)
{
    // The dots of the city just read, on a clean picture.
    redrawDots();
}

void NavigatorSubsystem::redrawDots()
{
    Navigator *n = navigator();
    if (!n)
        return;
    const bool minimised = m_window && m_window->isMinimized();
    n->drawPoints(!minimised && n->isActiveWindow() ? Navigator::red() : Navigator::black());
}

QSize NavigatorSubsystem::navigatorPictureSize() const
{
    if (Navigator *n = navigator())
        return n->picture().size();
    return m_base.isNull() ? NavigatorPicture::defaultSize() : m_base.size();
}

void NavigatorSubsystem::SpreadWave(double x, double y)
{
    if (Navigator *n = navigator())
        n->SpreadWave(x, y);
}

void NavigatorSubsystem::clearNavigator()
{
    if (Navigator *n = navigator())
        n->clearPicture();
}

void NavigatorSubsystem::setNavigatorTime(const QString &text)
{
    m_time = text;
    if (Navigator *n = navigator())
        n->setTime(text);
}

void NavigatorSubsystem::mnZoom_Click()
{
    if (!m_mapAlive)
        return;
    if (!m_zoomer) {
        m_zoomer = new Zoomer(m_map, m_window);
        m_zoomer->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_zoomerSuspended = false;
    m_zoomer->show();
    m_platform.KeepOnTop(m_zoomer, true);
    m_zoomer->View(m_map.referencePoint().x(), m_map.referencePoint().y());
}

// The Zoomer is owned by the main window, so the window manager takes it
// down with it; unlike the tool windows of the Window menu nobody would
// bring it back.
bool NavigatorSubsystem::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::WindowStateChange) {
        if (m_window->isMinimized()) {
            if (m_zoomer && m_zoomer->isVisible()) {
                m_zoomerPlace = m_zoomer->geometry().topLeft();
                m_zoomer->hide();
                m_zoomerSuspended = true;
            }
        } else if (m_zoomerSuspended) {
            m_zoomerSuspended = false;
            if (m_zoomer) {
                // The window manager minimised it with its owner; shown
                // minimised it would take the owner down again.
                m_zoomer->setWindowState(m_zoomer->windowState() & ~Qt::WindowMinimized);
                // Where it was, as a place of its own: the window manager
                // would otherwise place it anew.
                if (QWindow *window = m_zoomer->windowHandle())
                    window->setPosition(m_zoomerPlace);
                m_zoomer->show();
                m_platform.KeepOnTop(m_zoomer, true);
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

void NavigatorSubsystem::zoomerFollows(QPointF point)
{
    if (m_zoomer && m_zoomer->isVisible())
        m_zoomer->View(point.x(), point.y());
}

} // namespace moravel
