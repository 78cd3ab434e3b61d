// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/subsystem.h"

#include <QObject>
#include <QMenu>
#include <QPointer>

class QAction;
class QWidget;

namespace moravel {

class CityData;
class MapView;
class Platform;
class ToolWindow;

// The Edit menu: Undo and Redo of the document's steps, named after the
// step, and the Undo History window that goes back to any of them. Neither
// works while a figure is being built on the map.
class EditSubsystem : public QObject, public Subsystem
{
    Q_OBJECT
public:
    EditSubsystem(CityData &doc, Platform &platform, MapView &map, QObject *parent = nullptr);
    ~EditSubsystem() override;

    void attach(Shell &shell) override;

    QMenu *editMenu() const { return m_menu; }
    QAction *undoAction() const { return m_undo; }
    QAction *redoAction() const { return m_redo; }
    ToolWindow &historyWindow() const { return *m_historyTool; }

    // Whether a step may be undone or redone now: not while a street, route
    // or region is being drawn or an object moved.
    bool mayChangeStep() const;
    void mnUndo_Click();
    void mnRedo_Click();
    void goToStep(int position);

private:
    void syncActions();

    CityData &m_doc;
    MapView &m_map;
    QPointer<QObject> m_mapAlive;
    QWidget *m_window = nullptr;
    QPointer<QMenu> m_menu;
    QAction *m_undo = nullptr;
    QAction *m_redo = nullptr;
    QAction *m_showHistory = nullptr;
    ToolWindow *m_historyTool = nullptr;
    bool m_menuOpen = false;
};

} // namespace moravel
