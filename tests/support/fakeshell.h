// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The menus and tool windows of a main window, for tests that attach
// subsystems to a map view without the real one. Tool windows are made at
// once, hidden, as the main window makes them. Needs Widgets: only window
// tests include it.
#include "platform/shell.h"
#include "platform/toolwindow.h"

#include <QAction>
#include <QList>
#include <QMenu>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>

namespace moravel::test {

class FakeShell : public Shell
{
public:
    QWidget main;
    std::map<ViewOptions::Tool, ToolWindow *> tools;
    std::map<ViewOptions::Tool, std::function<void()>> refresh;
    QList<ViewOptions::Tool> registered; // in the order they came

    QWidget *window() override { return &main; }
    QMenu *menu(MenuPlace place) override
    {
        auto &m = m_menus[place];
        if (!m)
            m = std::make_unique<QMenu>();
        return m.get();
    }
    void addMenuAction(MenuPlace place, QAction *action) override { menu(place)->addAction(action); }
    void addMenu(QMenu *) override {}
    void setCentralView(QWidget *) override {}
    void addStatusWidget(QWidget *) override {}
    void setStatusText(const QString &) override {}
    void setCaption(const QString &) override {}
    void addToolWindow(ViewOptions::Tool id, ToolWindow &tool, std::function<void()> fill) override
    {
        tools[id] = &tool;
        refresh[id] = std::move(fill);
        registered.append(id);
        menu(MenuPlace::Window)->addAction(tool.toggle());
        tool.ensure();
    }

private:
    std::map<MenuPlace, std::unique_ptr<QMenu>> m_menus;
};

} // namespace moravel::test
