// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolwindow.h"

#include "platform.h"

#include <QAction>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace moravel {

ToolWindow::ToolWindow(Platform &platform, QAction *toggle, Factory make, QObject *parent)
    : QObject(parent), m_platform(platform), m_toggle(toggle), m_make(std::move(make))
{
    m_toggle->setCheckable(true);
    connect(m_toggle, &QAction::triggered, this, &ToolWindow::toggled);
}

ToolWindow::~ToolWindow()
{
    if (m_window) {
        m_window->removeEventFilter(this);
        disconnect(m_window, nullptr, this, nullptr);
        delete m_window;
    }
}

QWidget *ToolWindow::ensure()
{
    if (m_window)
        return m_window;
    QWidget *w = m_make();
    if (!w)
        return nullptr;
    m_window = w;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->installEventFilter(this);
    connect(w, &QObject::destroyed, this, [this] { syncMark(); });
    emit created(w);
    return w;
}

bool ToolWindow::shown() const
{
    return m_window && (m_window->isVisible() || m_suspended);
}

void ToolWindow::show()
{
    QWidget *w = ensure();
    if (!w)
        return;
    m_suspended = false;
    // Shown again, or made anew after the close box, the window manager
    // would place it afresh; the client area as it was is asked for instead.
    if (m_keepsPlace && m_keptPlace.isValid() && !w->isVisible()) {
        w->setGeometry(m_keptPlace);
        // The same place is no change to the widget; the native window is
        // told it was chosen, or the manager places it anew when mapped.
        if (QWindow *native = w->windowHandle())
            native->setGeometry(m_keptPlace);
    }
    w->show();
    // Standing alone it is on top already; keeping it on top of the owner
    // would hand it back to the minimised window.
    if (m_standsAlone)
        w->raise();
    else
        m_platform.KeepOnTop(w, true);
    syncMark();
}

void ToolWindow::raiseAgain()
{
    if (!m_window || !m_window->isVisible() || m_suspended)
        return;
    m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
    m_window->show();
    if (m_standsAlone)
        m_window->raise();
    else
        m_platform.KeepOnTop(m_window, true);
    syncMark();
}

void ToolWindow::hide()
{
    m_suspended = false;
    if (m_window)
        m_window->hide();
    syncMark();
}

void ToolWindow::suspend()
{
    if (m_staysWhenMinimised) {
        standAlone();
        return;
    }
    if (!m_window || !m_window->isVisible())
        return;
    m_suspended = true;
    m_window->hide();
}

void ToolWindow::resume()
{
    if (m_standsAlone) {
        ownAgain();
        return;
    }
    if (!m_suspended)
        return;
    m_suspended = false;
    if (m_window) {
        // The window manager may have minimised it with its owner; shown
        // minimised it would take the owner down again.
        m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
        m_window->show();
        m_platform.KeepOnTop(m_window, true);
    }
    syncMark();
}

// Re-parenting makes a new native window whose frame the window manager adds
// later, so a framed window keeps its client area's place (its position,
// which includes the frame, would move it down by the title bar); one never
// framed keeps the position it was given.
ToolWindow::Place ToolWindow::placeOf(const QWidget *w)
{
    return Place{w->geometry(), w->pos(), w->frameGeometry() != w->geometry()};
}

void ToolWindow::restorePlace(QWidget *w, const Place &place)
{
    if (place.framed)
        w->setGeometry(place.client);
    else
        w->move(place.pos);
}

// A window owned by the minimised main window would go down with it, so it
// leaves its owner and stays on top by itself, where it was, shown even if
// it was hidden.
void ToolWindow::standAlone()
{
    QWidget *w = ensure();
    if (!w || m_standsAlone)
        return;
    m_suspended = false;
    m_owner = w->parentWidget();
    m_ownedFlags = w->windowFlags();
    const Place at = placeOf(w);
    // A plain window: a tool window without an owner is, on X11, a transient
    // of the whole program, which the window manager minimises with it.
    w->setParent(nullptr, (m_ownedFlags & ~Qt::WindowType_Mask) | Qt::Window | Qt::WindowStaysOnTopHint);
    restorePlace(w, at);
    w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
    m_standsAlone = true;
    w->show();
    w->raise();
    syncMark();
}

void ToolWindow::ownAgain()
{
    m_standsAlone = false;
    QWidget *w = m_window;
    if (!w)
        return;
    const Place at = placeOf(w);
    const bool visible = w->isVisible();
    w->setParent(m_owner, m_ownedFlags);
    restorePlace(w, at);
    w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
    if (visible) {
        w->show();
        m_platform.KeepOnTop(w, true);
    }
    syncMark();
}

void ToolWindow::toggled(bool checked)
{
    if (m_mayToggle && !m_mayToggle()) {
        m_toggle->setChecked(!checked);  // the window stays as it was
        return;
    }
    if (checked)
        show();
    else
        hide();
}

void ToolWindow::syncMark()
{
    if (m_toggle)
        m_toggle->setChecked(shown());
}

bool ToolWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::Show:
            syncMark();
            break;
        case QEvent::Hide:
            if (m_keepsPlace)
                m_keptPlace = m_window->geometry();
            syncMark();
            break;
        case QEvent::Close:
            if (m_keepsPlace)
                m_keptPlace = m_window->geometry();
            // A window closed while it stands alone is not given back.
            m_suspended = false;
            m_standsAlone = false;
            emit closing(m_window);
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace moravel
