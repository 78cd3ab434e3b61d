#include "toolwindow.h"

#include "platform.h"

#include <QAction>
#include <QEvent>
#include <QWidget>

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
    w->show();
    // Standing alone it is on top already; keeping it on top of the owner
    // would hand it back to the minimised window.
    if (m_standsAlone)
        w->raise();
    else
        m_platform.KeepOnTop(w, true);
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
        m_window->show();
        m_platform.KeepOnTop(m_window, true);
    }
    syncMark();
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
    const QPoint at = w->pos();
    if (m_owner)
        w->setParent(nullptr, w->windowFlags() | Qt::WindowStaysOnTopHint);
    else
        w->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    w->move(at);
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
    const QPoint at = w->pos();
    const bool visible = w->isVisible();
    if (m_owner)
        w->setParent(m_owner, w->windowFlags() & ~Qt::WindowStaysOnTopHint);
    else
        w->setWindowFlag(Qt::WindowStaysOnTopHint, false);
    w->move(at);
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
        case QEvent::Hide:
            syncMark();
            break;
        case QEvent::Close:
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
