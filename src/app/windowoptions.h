// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/viewoptions.h"

#include <QList>
#include <QMargins>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <array>
#include <functional>

namespace moravel {

class CityData;
class Platform;

// The window side of the view options: the main window's state, size and
// position and the tool windows' positions and visibility, between the
// windows and the document's Options (in twips). Tool windows that do not
// exist leave their option values untouched, so they survive a save.
//
// A stored place that would leave a window mostly off every screen (a file
// from a larger desktop, a screen since removed) is pulled back onto the
// nearest one. A file saved maximised or minimised does not apply the stored
// size and position, but keeps them (on a screen) as the place the window
// takes when it becomes normal again.
class WindowOptions : public QObject
{
    Q_OBJECT
public:
    WindowOptions(CityData &doc, Platform &platform, QObject *parent = nullptr);

    void setMainWindow(QWidget *window);
    void setToolWindow(ViewOptions::Tool tool, QWidget *window) { adoptToolWindow(tool, window); }
    // The tool's window from now on; a window made after the close box
    // destroyed the last one is put where that one was. `shown` tells
    // whether it counts as shown (a window hidden with the minimised main
    // window does); by default whether it is visible.
    void adoptToolWindow(ViewOptions::Tool tool, QWidget *window, std::function<bool()> shown = {});
    // The close box is destroying the tool's window: its place stays in the
    // options, and it no longer counts as shown.
    void releaseToolWindow(ViewOptions::Tool tool);
    QWidget *toolWindow(ViewOptions::Tool tool) const { return m_tools[tool]; }

    // Applies the keys a load read, in their order, to the windows that exist.
    void apply(const QList<OptionId> &keys);
    // The windows' current state into the document's Options.
    void collect();

    // Twentieths of a point against screen pixels; dpi is the logical dpi.
    static int toPixels(int twips, double dpi);
    static int toTwips(int pixels, double dpi);

    // Where a window with the outer rectangle `frame` goes, given the screens'
    // available areas: where it is while it lies wholly on them (at least
    // half of it when not `resizable`); otherwise inside the area it overlaps
    // most, or the nearest, shrunk to it when `resizable`.
    static QRect onScreen(const QRect &frame, const QList<QRect> &screens, bool resizable);
    // The client area of a window whose frame, `margins` wide around it,
    // goes on the screens as onScreen() puts `frame`.
    static QRect clientOnScreen(const QRect &frame, const QMargins &margins, const QList<QRect> &screens,
                                bool resizable);
    // The available areas of the screens there are now.
    static QList<QRect> availableScreens();

    // Where the main window goes when it leaves the maximised or minimised
    // state a file gave it; null when there is no such place.
    QRect restorePlace() const { return m_restore; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyMainWindow(OptionId key);
    void collectTool(int tool);
    bool mainWindowNormal() const;
    QRect storedMainFrame() const;
    // The window's outer rectangle as it will be shown.
    QRect outerFrame(const QWidget *w) const;
    void setOuterFrame(QWidget *w, const QRect &frame);
    void keepMainWindowOnScreen();
    void keepToolOnScreen(QWidget *w);

    CityData &m_doc;
    Platform &m_platform;
    QPointer<QWidget> m_main;
    std::array<QPointer<QWidget>, ViewOptions::ToolCount> m_tools;
    std::array<std::function<bool()>, ViewOptions::ToolCount> m_shown;
    // The options hold a place for the tool (read from the file or left by
    // a window the close box destroyed).
    std::array<bool, ViewOptions::ToolCount> m_placed = {};
    // Stored outer width and height (0 = none), kept until the frame is known.
    int m_pendingOuterWidth = 0;
    int m_pendingOuterHeight = 0;
    // A stored place was fitted before the frame was known: fitted again,
    // frame and all, once it is.
    bool m_fitWhenFramed = false;
    QRect m_fitFrame;
    // The stored outer rectangle of a window a file maximised or minimised.
    QRect m_restore;
};

} // namespace moravel
