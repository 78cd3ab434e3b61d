// SPDX-License-Identifier: GPL-3.0-or-later
#include "objectmenus.h"

#include "objecteditor.h"

#include "document/citydata.h"

#include <QMenu>

namespace moravel {

// Builds the object menus, whose entries call ObjectEditor or emit a signal for others to act on.
// updateObjList fills both type submenus through fill, once during construction and again at each
// later call. The editor's movingChanged signal switches the object menu and the icon pop-up off
// during a move. prepareIconPopUp makes the icon's object active before popUpIcon opens the menu,
// because the pop-up's entries work on the active object.
ObjectMenus::ObjectMenus(CityData &data, ObjectEditor &editor, QWidget *menuParent, QObject *parent)
    : QObject(parent), m_data(data), m_editor(editor)
{
    m_objectMenu = new QMenu(QStringLiteral("Object"), menuParent);
    mnMoveObj = m_objectMenu->addAction(QStringLiteral("Move"), &editor, &ObjectEditor::StartMoveObject);
    mnDeleteObj = m_objectMenu->addAction(QStringLiteral("Delete"), &editor, &ObjectEditor::DeleteActiveObject);
    mnProperties = m_objectMenu->addAction(QStringLiteral("Properties"), &editor, &ObjectEditor::propertiesCommand);
    mnImagesObj = m_objectMenu->addAction(QStringLiteral("Show Images"), &editor, &ObjectEditor::showImagesCommand);
    m_create = m_objectMenu->addMenu(QStringLiteral("Create Object"));

    // The pop-up opens only on an icon just made active, so its entries need
    // no active-object test.
    m_iconPopUp = new QMenu(QStringLiteral("Object"), menuParent);
    // The active object is read when the entry is triggered, not when the menu is built.
    mnUnits = m_iconPopUp->addAction(QStringLiteral("Units"), this, [this] { emit unitsRequested(m_data.ActiveObject); });
    mnViewImages = m_iconPopUp->addAction(QStringLiteral("View Images"), this,
                                          [this] { m_editor.IconDoubleClick(m_data.ActiveObject); });
    mnURL = m_iconPopUp->addAction(QStringLiteral("URL/File"), &editor, &ObjectEditor::OpenObjectLink);
    mnSetNewEvent = m_iconPopUp->addAction(QStringLiteral("Set New Event"), this,
                                           [this] { emit newEventRequested(m_data.ActiveObject); });
    mnMoveObject = m_iconPopUp->addAction(QStringLiteral("Move"), &editor, &ObjectEditor::StartMoveObject);
    mnDeleteObject = m_iconPopUp->addAction(QStringLiteral("Delete"), &editor, &ObjectEditor::DeleteActiveObject);
    mnPropeties = m_iconPopUp->addAction(QStringLiteral("Properties"), this,
                                         [this] { m_editor.ObjProperties(m_data.ActiveObject); });

    m_mapCreate = new QMenu(QStringLiteral("Create Object"), menuParent);

    connect(&editor, &ObjectEditor::movingChanged, this, &ObjectMenus::setMoving);
    updateObjList();
}

// The menus are children of the parent widget, but without this object they
// would only offer dead entries.
ObjectMenus::~ObjectMenus()
{
    // The QPointers are null if the parent widget went first, and deleting null does nothing.
    // m_create goes with m_objectMenu, its parent.
    delete m_objectMenu;
    delete m_iconPopUp;
    delete m_mapCreate;
}

void ObjectMenus::fill(QMenu *menu)
{
    menu->clear();
    for (int t = 1; t <= m_data.ObjectTypes.upper(); ++t) {
        const QString name = m_data.ObjectTypes[t].ObjName;
        QString caption = name;
        // Qt takes a single & in a caption as a shortcut mark, so "Bed & Breakfast" must become
        // "Bed && Breakfast" to show as written.
        caption.replace(QLatin1Char('&'), QLatin1String("&&"));
        QAction *entry = menu->addAction(caption, &m_editor, [this, name] { m_editor.SelectPlaceType(name); });
        // Keeps the unescaped name, since the caption may hold doubled ampersands.
        entry->setData(name);
    }
}

void ObjectMenus::updateObjList()
{
    fill(m_create);
    fill(m_mapCreate);
    emit objListUpdated();
}

void ObjectMenus::setMoving(bool moving)
{
    m_objectMenu->menuAction()->setEnabled(!moving);
    m_objectMenu->setEnabled(!moving);
    m_iconPopUp->setEnabled(!moving);
}

bool ObjectMenus::prepareIconPopUp(int n)
{
    // Comes first, so that a refusal leaves the entries' enabled state untouched.
    if (!m_editor.activateIcon(n))
        return false;
    const CityObject &o = m_data.Objects[n];
    mnViewImages->setEnabled(!o.images.isEmpty());
    // A link of spaces alone counts as none.
    mnURL->setEnabled(!o.html.trimmed().isEmpty());
    return true;
}

bool ObjectMenus::popUpIcon(int n, const QPoint &globalPos)
{
    if (!prepareIconPopUp(n))
        return false;
    // popup returns at once, so true means the menu was opened, not that an entry was chosen.
    m_iconPopUp->popup(globalPos);
    return true;
}

} // namespace moravel
