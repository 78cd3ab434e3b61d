// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/viewoptions.h"

#include <functional>

class QAction;
class QMenu;
class QString;
class QWidget;

namespace moravel {

class ToolWindow;

// Named places of the main window's menus where subsystems put their
// entries, as the map's pop-up menu has its slots.
enum class MenuPlace {
    FileCommands,  // File, before "Exit" (printing, pictures of the map)
    View,          // the end of View
    Tools,         // the end of Tools
    Window,        // the end of Window (tool window toggles go here by themselves)
};

// What the main window offers the subsystems. Implemented by Main; a
// subsystem reaches the window only through this while it attaches.
class Shell
{
public:
    virtual ~Shell() = default;

    // Parent of the subsystems' dialogs and tool windows.
    virtual QWidget *window() = 0;
    virtual QMenu *menu(MenuPlace place) = 0;
    virtual void addMenuAction(MenuPlace place, QAction *action) = 0;
    // A menu of its own on the menu bar, before "Window".
    virtual void addMenu(QMenu *menu) = 0;
    // A menu of its own right after "File" (Edit).
    virtual void addMenuAfterFile(QMenu *menu) { addMenu(menu); }
    // The central area above the status bar (the map view).
    virtual void setCentralView(QWidget *view) = 0;
    // A widget in the status bar, before the status text (in the order added).
    virtual void addStatusWidget(QWidget *widget) = 0;
    // A widget at the far end of the status bar, after the status text, so
    // that what stands before the text keeps its place.
    virtual void addTrailingStatusWidget(QWidget *widget) { addStatusWidget(widget); }
    virtual void setStatusText(const QString &text) = 0;
    virtual void setCaption(const QString &caption) = 0;
    // A tool window whose place and visibility travel in the data file. Its
    // toggle goes to the Window menu; `refresh` fills its list when the data
    // file shows it at start-up. The window is made at once (hidden) so that
    // the file can place and show it.
    virtual void addToolWindow(ViewOptions::Tool id, ToolWindow &tool, std::function<void()> refresh = {}) = 0;
};

} // namespace moravel
