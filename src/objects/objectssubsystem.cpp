// SPDX-License-Identifier: GPL-3.0-or-later
#include "objectssubsystem.h"

#include "mapobjecticons.h"
#include "objecteditor.h"
#include "objectmenus.h"
#include "objects.h"
#include "objectsearchui.h"
#include "objectsui.h"

#include "platform/shell.h"

#include <QMenu>

namespace moravel {

// Composes the objects part of the program and passes requests from other subsystems to its two
// halves, the editing side and the search side. The constructor makes just the map icons; attach()
// builds the rest, so most calls are valid only after it. The search side is built last because it
// holds a reference to the editing side. Signals from the menus and the editor are passed on as
// this object's own.
ObjectsSubsystem::ObjectsSubsystem(CityData &doc, Platform &platform, MapView &map)
    : m_doc(doc), m_platform(platform), m_map(map), m_icons(std::make_unique<MapObjectIcons>(doc, map))
{
}

// The search windows use the editor: they go first.
ObjectsSubsystem::~ObjectsSubsystem()
{
    m_search.reset();
}

void ObjectsSubsystem::attach(Shell &shell)
{
    m_ui = std::make_unique<ObjectsUi>(m_doc, m_platform, *m_icons, shell.window());
    m_ui->attachMap(m_map);
    shell.addMenu(m_ui->menus().objectMenu());
    // The type list's place travels in the data file, so it exists (hidden)
    // from the start.
    shell.addToolWindow(ViewOptions::TypeList, m_ui->typesTool());
    m_search = std::make_unique<ObjectSearchUi>(m_doc, m_platform, m_map, *m_ui);
    m_search->attach(shell);
    connect(&m_ui->menus(), &ObjectMenus::newEventRequested, this, &ObjectsSubsystem::newEventRequested);
    connect(&m_ui->editor(), &ObjectEditor::objectListChanged, this, &ObjectsSubsystem::objectsChanged);
}

void ObjectsSubsystem::moveToObject(const QString &title, bool properties)
{
    // Tolerates a call before attach() as well as a list that is not there.
    if (m_search)
        if (Objects *list = m_search->objectsWindow())
            list->moveToObject(title, properties);
}

void ObjectsSubsystem::goToObject(int n)
{
    m_search->goToObject(n);
}

void ObjectsSubsystem::showUnit(int n, int unit)
{
    m_ui->showUnitAt(n, unit);
}

void ObjectsSubsystem::showType(int type)
{
    m_ui->showTypeAt(type);
}

void ObjectsSubsystem::objectsAdded()
{
    // The refill comes first, so listeners to the signal find an existing list already up to date.
    m_search->afterLoad();
    emit objectsChanged();
}

void ObjectsSubsystem::afterLoad(const LoadResult &)
{
    m_ui->menus().updateObjList();
    m_search->afterLoad();
}

} // namespace moravel
