// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "objecteditor.h"
#include "objectmenus.h"
#include "objectmovemode.h"
#include "objectplacemode.h"
#include "objectpropertieseditor.h"
#include "objecttyperules.h"
#include "platform/modalrunner.h"

#include <QObject>
#include <QPointer>

class QAction;
class QWidget;

namespace moravel {

class CityData;
class MapView;
class ObjectIcons;
class ObjProp;
class Platform;
class ToolWindow;
class frmObjTypes;
class frmUnits;

// The objects subsystem as the main window sees it: the editing rules, the
// object menus, the two map modes, the "Types" command and the dialogs,
// created on first use and kept hidden between uses.
class ObjectsUi : public QObject, private ObjectPropertiesEditor
{
    Q_OBJECT
public:
    ObjectsUi(CityData &data, Platform &platform, ObjectIcons &icons, QWidget *mainWindow);
    ~ObjectsUi() override;

    ObjectEditor &editor() { return m_editor; }
    ObjectTypeRules &typeRules() { return m_typeRules; }
    ObjectMenus &menus() { return m_menus; }
    MapMode &moveMode() { return m_moveMode; }
    MapMode &placeMode() { return m_placeMode; }
    // Window > "Types" (Ctrl+Y): shows or hides the type list window.
    QAction *typesAction() const { return m_typesAction; }
    ToolWindow &typesTool() { return *m_types; }
    ModalRunner &modalRunner() { return m_modal; }

    ObjProp *objProp();
    frmUnits *unitList();
    // The type list window while it exists.
    frmObjTypes *typesWindow() const;
    // The type list window, created hidden when it does not exist yet.
    frmObjTypes *createTypesWindow();

    // The unit list of object `index`, modally.
    void showUnits(int index);
    // The same with unit `unit` current.
    void showUnitAt(int index, int unit);
    // The type list shown, type `type` current.
    void showTypeAt(int type);

    // Registers the two modes with the map view, adds "Create Object" to its
    // pop-up menu and takes its icon double-clicks and right presses.
    void attachMap(MapView &view);

private:
    bool editObject(int index, ObjectDraft &draft) override;

    CityData &m_data;
    Platform &m_platform;
    QWidget *m_mainWindow;
    ModalRunner m_modal;
    ObjectEditor m_editor;
    ObjectTypeRules m_typeRules;
    ObjectMenus m_menus;
    ObjectMoveMode m_moveMode;
    ObjectPlaceMode m_placeMode;
    QAction *m_typesAction;
    QPointer<ObjProp> m_objProp;
    QPointer<frmUnits> m_units;
    ToolWindow *m_types;
};

} // namespace moravel
