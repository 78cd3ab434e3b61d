// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QMenu>
#include <QPointer>

class QAction;
class QPoint;
class QWidget;

namespace moravel {

class CityData;
class ObjectEditor;

// The object menus: the menu bar's "Object" menu, the icon pop-up "Object"
// and the map pop-up's "Create Object" submenu. The main window and the map
// view attach the menus; updateObjList follows the type list.
class ObjectMenus : public QObject
{
    Q_OBJECT
public:
    // The menus are children of `menuParent`.
    ObjectMenus(CityData &data, ObjectEditor &editor, QWidget *menuParent, QObject *parent = nullptr);
    ~ObjectMenus() override;

    QMenu *objectMenu() const { return m_objectMenu; }
    QMenu *iconPopUp() const { return m_iconPopUp; }
    // For the map's pop-up menu.
    QMenu *mapCreateMenu() const { return m_mapCreate; }
    // The menu bar's "Create Object" submenu.
    QMenu *createMenu() const { return m_create; }

    // Rebuilds both "Create Object" submenus from the types, in type order.
    void updateObjList();

    // A right press on icon n: makes it the active object, enables the
    // entries that apply and shows the pop-up at `globalPos`. False when the
    // press does nothing (an object is being moved).
    bool popUpIcon(int n, const QPoint &globalPos);
    // The same without showing the menu.
    bool prepareIconPopUp(int n);

    QAction *mnMoveObj = nullptr;
    QAction *mnDeleteObj = nullptr;
    QAction *mnProperties = nullptr;
    QAction *mnImagesObj = nullptr;
    QAction *mnUnits = nullptr;
    QAction *mnViewImages = nullptr;
    QAction *mnURL = nullptr;
    QAction *mnSetNewEvent = nullptr;
    QAction *mnMoveObject = nullptr;
    QAction *mnDeleteObject = nullptr;
    QAction *mnPropeties = nullptr;

signals:
    // The submenus were rebuilt: the types may have been read anew.
    void objListUpdated();
    // "Units" of the pop-up: the unit list of object n.
    void unitsRequested(int n);
    // "Set New Event" of the pop-up: a new event at object n.
    void newEventRequested(int n);

private:
    void fill(QMenu *menu);
    void setMoving(bool moving);

    CityData &m_data;
    ObjectEditor &m_editor;
    QPointer<QMenu> m_objectMenu;
    QPointer<QMenu> m_create;
    QPointer<QMenu> m_iconPopUp;
    QPointer<QMenu> m_mapCreate;
};

} // namespace moravel
