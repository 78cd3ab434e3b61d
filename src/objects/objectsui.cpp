// SPDX-License-Identifier: GPL-3.0-or-later
#include "objectsui.h"

#include "frmobjtypes.h"
#include "frmunits.h"
#include "objprop.h"

#include "document/citydata.h"
#include "mapview/mapview.h"
#include "platform/platform.h"
#include "platform/toolwindow.h"

#include <QAction>
#include <QListWidget>
#include <QWidget>

namespace moravel {

// Holds the object editor, type rules, menus and map modes together and opens their dialogs. The
// editor asks this object for the properties dialog through editObject(), while unit lists
// requested by the menus or that dialog arrive at showUnits(). A change of types travels from the
// rules to the menus and from there to the type list window. Dialogs are made on demand, reused,
// filled before each modal run, and remade if they have been destroyed.
ObjectsUi::ObjectsUi(CityData &data, Platform &platform, ObjectIcons &icons, QWidget *mainWindow)
    : QObject(mainWindow),
      m_data(data),
      m_platform(platform),
      m_mainWindow(mainWindow),
      m_editor(data, platform, icons),
      m_typeRules(data, platform, &icons),
      m_menus(data, m_editor, mainWindow),
      m_moveMode(m_editor),
      m_placeMode(m_editor)
{
    m_editor.setPropertiesEditor(this);
    connect(&m_typeRules, &ObjectTypeRules::typesChanged, &m_menus, &ObjectMenus::updateObjList);
    connect(&m_menus, &ObjectMenus::unitsRequested, this, &ObjectsUi::showUnits);
    // The type list window may exist before the data file is read, or stay
    // open while another file is read: it follows the types as the menus do.
    connect(&m_menus, &ObjectMenus::objListUpdated, this, [this] {
        if (frmObjTypes *types = typesWindow())
            types->UpdateList();
    });
    connect(&m_editor, &ObjectEditor::typeVisibilityChanged, this, [this] {
        if (frmObjTypes *types = typesWindow())
            types->UpdateChecks();
    });

    m_typesAction = new QAction(QStringLiteral("Types"), this);
    m_typesAction->setObjectName(QStringLiteral("mnNewObjectType"));
    m_typesAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y));
    // The factory runs when the window is needed, and hands it the type rules and modal runner
    // owned here.
    m_types = new ToolWindow(
        platform, m_typesAction, [this] { return new frmObjTypes(m_data, m_typeRules, m_modal, m_mainWindow); }, this);
    // Nothing else opens while an object is being moved.
    m_types->setGuard([this] { return !m_editor.isMoving(); });
}

// The windows go while the members they refer to, such as m_typeRules and m_modal, still exist. A
// dialog already destroyed has left its QPointer null, and deleting null does nothing.
ObjectsUi::~ObjectsUi()
{
    delete m_types;
    delete m_objProp;
    delete m_units;
}

frmObjTypes *ObjectsUi::typesWindow() const
{
    return qobject_cast<frmObjTypes *>(m_types->window());
}

ObjProp *ObjectsUi::objProp()
{
    if (!m_objProp) {
        m_objProp = new ObjProp(m_data, m_platform, m_mainWindow);
        // Connected where the dialog is made, so reusing it does not add a second connection and
        // open the unit list twice.
        connect(m_objProp, &ObjProp::unitsRequested, this, &ObjectsUi::showUnits);
    }
    return m_objProp;
}

frmUnits *ObjectsUi::unitList()
{
    if (!m_units)
        m_units = new frmUnits(m_data, m_platform, m_modal, m_mainWindow);
    return m_units;
}

void ObjectsUi::showUnits(int index)
{
    frmUnits *list = unitList();
    // The object must be set before the refill, and both must precede run(), which holds the
    // caller until the dialog is left.
    list->setIndex(index);
    list->UpdateList();
    m_modal.run(*list);
}

void ObjectsUi::showUnitAt(int index, int unit)
{
    frmUnits *list = unitList();
    list->setIndex(index);
    list->UpdateList();
    // Units count from 1 and rows from 0, so unit 3 selects row 2. The row is chosen after the
    // refill, when the rows of this object are in place.
    list->list()->setCurrentRow(unit - 1);
    m_modal.run(*list);
}

void ObjectsUi::showTypeAt(int type)
{
    // An unknown type number must not reach the lookup by name below, so nothing is shown for it.
    if (!m_data.ObjectTypes.has(type))
        return;
    m_types->show();
    if (frmObjTypes *types = typesWindow()) {
        // The row is found by the type's name, not its number; if several rows match, the first
        // becomes current.
        const QList<QListWidgetItem *> items =
            types->list()->findItems(m_data.ObjectTypes[type].ObjName, Qt::MatchExactly);
        if (!items.isEmpty())
            types->list()->setCurrentItem(items.front());
    }
}

bool ObjectsUi::editObject(int index, ObjectDraft &draft)
{
    ObjProp *dialog = objProp();
    dialog->prepare(index, draft);
    m_modal.run(*dialog);
    // The dialog can be destroyed while it runs, which leaves m_objProp null. That test must stay
    // first, because `dialog` would then dangle. The caller's draft is untouched unless the dialog
    // was accepted.
    if (!m_objProp || dialog->CancelC())
        return false;
    draft = dialog->result();
    return true;
}

void ObjectsUi::attachMap(MapView &view)
{
    view.addMode(MapModeSlot::ObjectMoving, &m_moveMode);
    view.addMode(MapModeSlot::ObjectPlacing, &m_placeMode);
    view.addPopupAction(PopupSlot::CreateObject, m_menus.mapCreateMenu()->menuAction());
    connect(&view, &MapView::iconDoubleClicked, &m_editor, &ObjectEditor::IconDoubleClick);
    // The position arrives in the view's coordinates, whereas a pop-up menu is placed in screen
    // coordinates.
    connect(&view, &MapView::iconContextMenuRequested, &m_menus,
            [this, &view](int n, QPoint at) { m_menus.popUpIcon(n, view.mapToGlobal(at)); });
}

frmObjTypes *ObjectsUi::createTypesWindow()
{
    return qobject_cast<frmObjTypes *>(m_types->ensure());
}

} // namespace moravel
