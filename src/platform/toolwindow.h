// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QAction>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>

class QAction;
class QWidget;

namespace moravel {

class Platform;

// One tool window opened from the Window menu. The toggle's check mark
// follows the window; the toggle shows it on top of the main window or hides
// it; the close box destroys it and the next toggle makes it anew. Owned by
// the subsystem whose window it is; the shell places and remembers it.
class ToolWindow : public QObject
{
    Q_OBJECT
public:
    using Factory = std::function<QWidget *()>;

    // `toggle` becomes checkable; `make` returns a new top-level window.
    ToolWindow(Platform &platform, QAction *toggle, Factory make, QObject *parent = nullptr);
    ~ToolWindow() override;

    QAction *toggle() const { return m_toggle.data(); }
    QWidget *window() const { return m_window; }
    // The window, made hidden when it does not exist.
    QWidget *ensure();
    // A window whose place the data file does not keep: hidden or closed, the
    // next one shown comes back where it was, at the size it had.
    void setKeepsPlace(bool keeps) { m_keepsPlace = keeps; }
    // A toggle is ignored (its mark stays) while this says no.
    void setGuard(std::function<bool()> mayToggle) { m_mayToggle = std::move(mayToggle); }

    void show();
    void hide();
    // Hidden along with the main window (minimised); the mark stays and
    // resume() shows it again.
    void suspend();
    void resume();
    bool suspended() const { return m_suspended; }
    // Shown, or only suspended.
    bool shown() const;
    // A shown window once more on top of its owner, and on screen if the
    // window manager took it down (with an owner that was not yet mapped).
    void raiseAgain();

    // A window that stays when its owner is minimised (the Navigator takes
    // the main window's place): suspend() then shows it standing alone, a
    // parentless window above every other, rather than hiding it; resume()
    // gives it back to its owner as the tool window it was. Other tool
    // windows hide with the owner.
    void setStaysWhenMinimised(bool stays) { m_staysWhenMinimised = stays; }
    bool staysWhenMinimised() const { return m_staysWhenMinimised; }
    // Standing alone while its owner is minimised.
    bool standsAlone() const { return m_standsAlone; }

signals:
    // A new window exists (at start, or after the close box destroyed one).
    void created(QWidget *window);
    // The close box is about to destroy the window: its place is still known.
    void closing(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void toggled(bool checked);
    void syncMark();
    void standAlone();
    void ownAgain();
    struct Place
    {
        QRect client;
        QPoint pos;
        bool framed = false;
    };
    static Place placeOf(const QWidget *w);
    static void restorePlace(QWidget *w, const Place &place);

    Platform &m_platform;
    QPointer<QAction> m_toggle;
    Factory m_make;
    std::function<bool()> m_mayToggle;
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_owner;  // whose the window was before it stood alone
    Qt::WindowFlags m_ownedFlags;
    bool m_suspended = false;
    bool m_staysWhenMinimised = false;
    bool m_standsAlone = false;
    bool m_keepsPlace = false;
    QRect m_keptPlace;  // the client area when last hidden or closed
};

} // namespace moravel
